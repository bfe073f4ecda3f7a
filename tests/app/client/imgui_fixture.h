#pragma once
// A Dear ImGui context without a window: the interface font baked on the CPU and a frame
// begun, so tests can measure texts and look at the vertices drawn into a draw list.

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <vector>

#include "app/client/ui_text.h"

namespace client_test {

class ImGuiTest : public ::testing::Test {
 public:
  ImGuiTest() {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 720);
    io.DeltaTime = 1.0F / 60.0F;
    fonts = std::make_unique<Keldara::Client::UiFonts>(
        *io.Fonts, Keldara::Client::FindUiFont(KELDARA_SOURCE_DIR "/content"));
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ImGui::NewFrame();
    list = ImGui::GetBackgroundDrawList();
  }
  ~ImGuiTest() override {
    ImGui::EndFrame();
    fonts.reset();
    ImGui::DestroyContext(context_);
  }
  ImGuiTest(const ImGuiTest&) = delete;
  ImGuiTest& operator=(const ImGuiTest&) = delete;

 protected:
  // The vertices written since `from`.
  std::vector<ImDrawVert> VerticesSince(int from) const {
    return {list->VtxBuffer.begin() + from, list->VtxBuffer.end()};
  }

  std::unique_ptr<Keldara::Client::UiFonts> fonts;
  ImDrawList* list = nullptr;

 private:
  ImGuiContext* context_ = nullptr;
};

}  // namespace client_test
