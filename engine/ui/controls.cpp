/*
 * Turns pointer events into changes of control state, and those into change events. Toggle, slider
 * and dropdown setters go through a private Set, which stores a new value, refreshes what shows it
 * and invokes the event last, so listeners see the finished state. Releasing or disabling a
 * control clears its press without checking IsInteractable. The dropdown creates its blocker and
 * list on first opening, keeps them by handle, and gets their clicks back through the owner
 * pointers set in BuildList.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"

namespace engine::ui {

// ---- Selectable ----

bool Selectable::GroupsAllowInteraction() const {
  // The walk starts at the control's own object, so a group there counts too. A group that ignores
  // its parents still has its own flag checked before it ends the walk.
  for (const GameObject* o = &Object(); o; o = o->Parent()) {
    const auto* group = o->GetComponent<CanvasGroup>();
    if (!group || !group->IsActiveAndEnabled()) continue;
    if (!group->interactable) return false;
    if (group->ignoreParentGroups) break;
  }
  return true;
}

bool Selectable::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && GroupsAllowInteraction();
}

// Disabled outranks pressed: a control whose interactable is cleared during a press shows
// disabledTint although pressed_ is still set.
Color Selectable::Tint(bool groupsAllow) const {
  if (!interactable || !groupsAllow) return disabledTint;
  return pressed_ ? pressedTint : normalTint;
}

void Selectable::HandlePress(const PointerEvent& /*event*/) {
  if (IsInteractable()) pressed_ = true;
}

void Selectable::HandleRelease(const PointerEvent& /*event*/) {
  pressed_ = false;
}

void Selectable::OnDisabled() {
  pressed_ = false;
}

// ---- Button ----

void Button::HandleClick(const PointerEvent& /*event*/) {
  if (IsInteractable()) onClick_.Invoke();
}

// ---- Toggle ----

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  ShowGraphic();
  if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::ShowGraphic() const {
  if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::HandleClick(const PointerEvent& /*event*/) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

// Set touches the graphic only on a change, so one assigned later is brought into line here.
void Toggle::OnEnabled() {
  ShowGraphic();
}

// ---- Slider ----

void Slider::SetMinValue(float min) {
  min_ = min;
  Set(value_, true);
}

// The event depends on the value, not the range: with minimum 0 and value 5, moving the maximum
// from 10 to 20 raises no event but shifts the normalized position from 0.5 to 0.25.
void Slider::SetMaxValue(float max) {
  max_ = max;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
  wholeNumbers_ = wholeNumbers;
  Set(value_, true);
}

void Slider::SetValue(float value) {
  Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}

// An empty range yields 0 instead of dividing by zero. A reversed range works: minimum 10, maximum
// 0 and value 2 give -8 / -10 = 0.8.
float Slider::NormalizedValue() const {
  if (max_ == min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0F, 1.0F);
}

void Slider::SetNormalizedValue(float normalized) {
  Set(min_ + (max_ - min_) * std::clamp(normalized, 0.0F, 1.0F), true);
}

void Slider::Set(float value, bool notify) {
  // std::clamp needs ordered bounds, and the minimum may exceed the maximum, even if only between
  // two setter calls.
  float v = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
  // Halves go to the even neighbour, as the range's designers are used to.
  if (wholeNumbers_) v = std::nearbyint(v);
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

int Slider::Axis() const {
  return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0
                                                                                                : 1;
}

bool Slider::Reversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Slider::UpdateVisuals() const {
  const float n = NormalizedValue();
  const int axis = Axis();
  const bool reversed = Reversed();
  if (fillRect) {
    fillRect->anchorMin[axis] = reversed ? 1.0F - n : 0.0F;
    fillRect->anchorMax[axis] = reversed ? 1.0F : n;
  }
  if (handleRect) {
    handleRect->anchorMin[axis] = handleRect->anchorMax[axis] = reversed ? 1.0F - n : n;
  }
}

void Slider::SetFromPointer(const glm::vec2& screen) {
  RectTransform* area = &GetRect();
  RectTransform* part = handleRect ? handleRect : fillRect;
  if (part && part->Object().Parent()) {
    if (auto* parentRect = part->Object().Parent()->GetComponent<RectTransform>()) {
      area = parentRect;
    }
  }
  if (!area->IsLaidOut()) return;
  const Rect r = area->ScreenRect();
  float t = 0;
  if (Axis() == 0) {
    if (r.width <= 0) return;
    t = (screen.x - r.x) / r.width;
  } else {
    if (r.height <= 0) return;
    // With top 100, height 200 and the pointer at 150 this gives (300 - 150) / 200 = 0.75.
    // Positions beyond the ends are clamped by SetNormalizedValue.
    t = (r.y + r.height - screen.y) / r.height;  // screen y grows downwards
  }
  SetNormalizedValue(Reversed() ? 1.0F - t : t);
}

void Slider::HandlePress(const PointerEvent& event) {
  Selectable::HandlePress(event);
  if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::HandleDrag(const PointerEvent& event) {
  if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnEnabled() {
  UpdateVisuals();
}

// ---- Dropdown ----

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  // Fits the selection without raising the change event: index 4 with three new options becomes 2.
  value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
  RefreshCaption();
  if (IsExpanded()) BuildList();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
  std::vector<std::string> all = options_;
  all.insert(all.end(), options.begin(), options.end());
  SetOptions(std::move(all));
}

void Dropdown::ClearOptions() {
  SetOptions({});
}

void Dropdown::SetValue(int value) {
  Set(value, true);
}

void Dropdown::SetValueWithoutNotify(int value) {
  Set(value, false);
}

void Dropdown::Set(int value, bool notify) {
  const int v = options_.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
  if (v == value_) {
    RefreshCaption();
    return;
  }
  value_ = v;
  RefreshCaption();
  if (IsExpanded()) BuildList();
  if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::RefreshCaption() const {
  if (!captionText) return;
  captionText->SetValue(options_.empty() ? std::string_view() : std::string_view(options_[value_]));
}

bool Dropdown::IsExpanded() const {
  const GameObject* list = list_.Get();
  return list && list->ActiveSelf();
}

void Dropdown::BuildList() {
  Scene& scene = Object().GetScene();
  if (!blocker_) {
    GameObject* blocker = scene.CreateObject("Blocker", &Object());
    blocker->SetActive(false);
    RectTransform& rect = RectOf(*blocker);
    rect.Set(RectLayout::Fill());
    rect.relativeToCanvas = true;
    blocker->AddComponent<DrawOnTop>();
    // Fully transparent, yet an image takes pointer input by default, so it catches clicks without
    // being seen.
    blocker->AddComponent<Image>()->color = kClear;
    blocker->AddComponent<DropdownBlocker>()->owner = this;
    blocker_ = blocker->Handle();
  }
  if (!list_) {
    GameObject* list = scene.CreateObject("Dropdown List", &Object());
    list->SetActive(false);
    RectOf(*list);
    list->AddComponent<DrawOnTop>();
    list->AddComponent<Image>();
    list_ = list->Handle();
  }
  GameObject* list = list_.Get();
  const auto count = static_cast<int>(options_.size());
  // Hangs from the dropdown's bottom edge at its full width; three options of height 60 make it
  // 180 high.
  RectOf(*list).Set({{0.0F, 0.0F},
                     {1.0F, 0.0F},
                     {0.5F, 1.0F},
                     {0.0F, 0.0F},
                     {0.0F, itemHeight * static_cast<float>(count)}});
  list->GetComponent<Image>()->color = listColor;
  for (int i = 0; i < count; ++i) {
    // The size test must come first, as it guards the index. An item whose handle has gone empty
    // is remade in its old slot, so slot i stays with option i.
    if (static_cast<int>(items_.size()) <= i || !items_[static_cast<std::size_t>(i)]) {
      GameObject* item = scene.CreateObject("Item " + std::to_string(i), list);
      RectOf(*item);
      item->AddComponent<Image>();
      item->AddComponent<Text>();
      item->AddComponent<DropdownItem>();
      if (static_cast<int>(items_.size()) <= i) {
        items_.push_back(item->Handle());
      } else {
        items_[static_cast<std::size_t>(i)] = item->Handle();
      }
    }
    GameObject* item = items_[static_cast<std::size_t>(i)].Get();
    item->SetActive(true);
    RectOf(*item).Set({{0.0F, 1.0F},
                       {1.0F, 1.0F},
                       {0.5F, 1.0F},
                       {0.0F, -itemHeight * static_cast<float>(i)},
                       {0.0F, itemHeight}});
    item->GetComponent<Image>()->color = i == value_ ? selectedItemColor : itemColor;
    auto* text = item->GetComponent<Text>();
    text->SetValue(options_[static_cast<std::size_t>(i)]);
    text->color = itemTextColor;
    text->fontSize = itemFontSize;
    auto* option = item->GetComponent<DropdownItem>();
    option->owner = this;
    option->index = i;
  }
  // Items left from a longer option list are hidden and kept for reuse.
  for (std::size_t i = options_.size(); i < items_.size(); ++i) {
    if (GameObject* extra = items_[i].Get()) extra->SetActive(false);
  }
}

// BuildList must run before the activation, since it creates the objects dereferenced below; it
// also picks up changed colours and sizes.
void Dropdown::Show() {
  if (IsExpanded()) return;
  BuildList();
  blocker_->SetActive(true);
  list_->SetActive(true);
}

void Dropdown::Hide() {
  if (GameObject* list = list_.Get()) list->SetActive(false);
  if (GameObject* blocker = blocker_.Get()) blocker->SetActive(false);
}

void Dropdown::HandleClick(const PointerEvent& /*event*/) {
  if (IsInteractable()) Show();
}

void Dropdown::OnEnabled() {
  RefreshCaption();
}

// Closes the list too, since its own active flag would otherwise bring it back open when the
// dropdown is enabled again.
void Dropdown::OnDisabled() {
  Selectable::OnDisabled();
  Hide();
}

// Choosing the current option raises no event but still closes the list. The owner is copied first
// because listeners run inside SetValue, and Hide then does not depend on this item's field.
void DropdownItem::HandleClick(const PointerEvent& /*event*/) {
  if (!owner || !IsInteractable()) return;
  Dropdown* dropdown = owner;
  dropdown->SetValue(index);
  dropdown->Hide();
}

void DropdownBlocker::HandleClick(const PointerEvent& /*event*/) {
  if (owner) owner->Hide();
}

}  // namespace engine::ui
