/*
 * Draws three layers into the frame's ImGui draw list: a box of timing figures, a marker at each
 * held pointer and a labelled grid of sprites. Pointer events only update a map of positions, and
 * the next draw reads it, so input and drawing meet nowhere else. Each layer returns early when
 * the frame lacks the data it needs. Backgrounds are added before what lies on them, because the
 * list paints in the order of its calls.
 */
#include "app/client/overlays.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace Keldara::Client {

namespace {

// The GL backend of ImGui takes the texture name as the id.
ImTextureID TextureId(unsigned texture) {
  // Widened to the size of a pointer first, so the cast to the id type does not change size.
  return reinterpret_cast<ImTextureID>(  // NOLINT(performance-no-int-to-ptr)
      static_cast<std::uintptr_t>(texture));
}

}  // namespace

void FrameTimeOverlay::Draw(const LayerFrame& frame) {
  if (!visible || !frame.timing) return;
  const FrameTiming& t = *frame.timing;
  char text[320];
  // A frame of 20 ms prints as 50 fps, and a frame time of zero prints 0 instead of dividing by
  // it. Longer text would be cut at the buffer's end, still terminated.
  std::snprintf(text, sizeof text,
                "%.2f ms  %.0f fps\nupdate %.2f  draw %.2f (ui %.2f)  present %.2f\n"
                "%d draw calls  %lld triangles  %d objects\n%d interface items",
                t.frame, t.frame > 0 ? 1000.0 / t.frame : 0.0, t.update, t.draw, t.ui, t.present,
                t.scene.drawCalls, static_cast<long long>(t.scene.triangles), t.scene.objects,
                t.uiItems);
  const ImVec2 at(10, 10);
  // Measured before anything is drawn, since the box has to fit the text yet go underneath it.
  const ImVec2 size = ImGui::CalcTextSize(text);
  frame.drawList->AddRectFilled(ImVec2(at.x - 6, at.y - 4),
                                ImVec2(at.x + size.x + 6, at.y + size.y + 4),
                                IM_COL32(0, 0, 0, 150), 4);
  frame.drawList->AddText(at, IM_COL32(255, 255, 255, 255), text);
}

bool PointerMarker::OnPointer(const PointerEvent& event) {
  switch (event.phase) {
    case PointerEvent::Phase::kDown:
    case PointerEvent::Phase::kMove:
      // A move stores its position just as a press does, so a pointer first seen moving gets a
      // marker too.
      down_[event.pointer] = event.position;
      break;
    case PointerEvent::Phase::kUp:
    case PointerEvent::Phase::kCancel:
      down_.erase(event.pointer);
      break;
    case PointerEvent::Phase::kScroll:
      break;
  }
  return false;  // only shows; the layers above still get the event
}

void PointerMarker::Draw(const LayerFrame& frame) {
  if (down_.empty() || !frame.sprites) return;
  const Render::SpriteTexture marker = frame.sprites->Get("pointer");
  constexpr float kRadius = 22;
  for (const auto& [id, p] : down_) {
    // The position is the middle of the picture: a pointer at (100, 100) covers 78 to 122 both
    // ways.
    frame.drawList->AddImage(TextureId(marker.texture), ImVec2(p.x - kRadius, p.y - kRadius),
                             ImVec2(p.x + kRadius, p.y + kRadius));
  }
}

void SpriteSheet::Draw(const LayerFrame& frame) {
  if (!visible || !frame.sprites) return;
  constexpr float kCell = 96;
  constexpr float kPicture = 64;
  // A screen 1280 wide gives 1240 / 96, so 12 columns. At least one is kept on a narrow screen,
  // because the row and column sums below divide by this.
  const int columns = std::max(1, static_cast<int>((frame.screenSize.x - 40) / kCell));
  const auto& sprites = frame.sprites->Book().Sprites();
  // Rounded up so a part-filled last row counts: 25 sprites in 12 columns need 3 rows.
  const int rows = (static_cast<int>(sprites.size()) + columns - 1) / columns;
  const ImVec2 origin(20, 60);
  frame.drawList->AddRectFilled(ImVec2(origin.x - 10, origin.y - 10),
                                ImVec2(origin.x + static_cast<float>(columns) * kCell + 10,
                                       origin.y + static_cast<float>(rows) * kCell + 10),
                                IM_COL32(40, 40, 48, 220), 6);
  int i = 0;
  for (const auto& [id, recipe] : sprites) {
    const Render::SpriteTexture t = frame.sprites->Get(id);
    const int column = i % columns;
    const int row = i / columns;
    const ImVec2 cell(origin.x + static_cast<float>(column) * kCell,
                      origin.y + static_cast<float>(row) * kCell);
    // Pictures keep their shape inside the square.
    const float scale = kPicture / static_cast<float>(std::max(t.width, t.height));
    // The longer side becomes 64: a picture of 128 by 32 is drawn at 64 by 16, then centred above
    // its id.
    const ImVec2 size(static_cast<float>(t.width) * scale, static_cast<float>(t.height) * scale);
    const ImVec2 at(cell.x + (kCell - size.x) / 2, cell.y + (kPicture - size.y) / 2 + 4);
    frame.drawList->AddImage(TextureId(t.texture), at, ImVec2(at.x + size.x, at.y + size.y));
    frame.drawList->AddText(ImVec2(cell.x + 4, cell.y + kPicture + 10),
                            IM_COL32(230, 230, 230, 255), id.c_str());
    ++i;
  }
}

}  // namespace Keldara::Client
