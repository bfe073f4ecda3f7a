#pragma once
// Controls: button, toggle, slider and dropdown, on a common selectable base that knows
// whether the control may be used and tints the image on its object while pressed or
// disabled.

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/color.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Image;
class Text;

class Selectable : public Widget, public PressHandler, public ReleaseHandler {
 public:
  bool interactable = true;
  // Multiplied into the colour of the image on the same object.
  Color normalTint{1.0F, 1.0F, 1.0F, 1.0F};
  Color pressedTint{0.78F, 0.78F, 0.78F, 1.0F};
  Color disabledTint{0.78F, 0.78F, 0.78F, 0.5F};

  // On, interactable itself, and no canvas group above it switches interaction off.
  bool IsInteractable() const;
  // The canvas groups above allow interaction.
  bool GroupsAllowInteraction() const;
  bool IsPressed() const { return pressed_; }
  Color Tint(bool groupsAllow) const;

  void HandlePress(const PointerEvent& event) override;
  void HandleRelease(const PointerEvent& event) override;

 protected:
  void OnDisabled() override;

 private:
  bool pressed_ = false;
};

class Button final : public Selectable, public ClickHandler {
 public:
  Event<>& OnClick() { return onClick_; }
  void HandleClick(const PointerEvent& event) override;

 private:
  Event<> onClick_;
};

class Toggle final : public Selectable, public ClickHandler {
 public:
  Image* graphic = nullptr;  // the check mark: enabled exactly while on

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  Event<bool>& OnValueChanged() { return onValueChanged_; }
  void HandleClick(const PointerEvent& event) override;

 protected:
  void OnEnabled() override;

 private:
  void Set(bool on, bool notify);
  void ShowGraphic() const;

  bool isOn_ = false;
  Event<bool> onValueChanged_;
};

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value in [min, max]. Pressing or dragging sets the value from the pointer's position
// along the slider's area (the parent of the handle, else of the fill, else the slider).
class Slider final : public Selectable, public DragHandler {
 public:
  RectTransform* fillRect = nullptr;    // stretched from the start up to the value
  RectTransform* handleRect = nullptr;  // placed at the value
  SliderDirection direction = SliderDirection::LeftToRight;

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  bool WholeNumbers() const { return wholeNumbers_; }
  // Changing the range or rounding re-fits the value, raising the change if it moves.
  void SetMinValue(float min);
  void SetMaxValue(float max);
  void SetWholeNumbers(bool wholeNumbers);

  float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float NormalizedValue() const;
  void SetNormalizedValue(float normalized);
  Event<float>& OnValueChanged() { return onValueChanged_; }

  void HandlePress(const PointerEvent& event) override;
  void HandleDrag(const PointerEvent& event) override;

 protected:
  void OnEnabled() override;

 private:
  void Set(float value, bool notify);
  void SetFromPointer(const glm::vec2& screen);
  void UpdateVisuals() const;
  bool Reversed() const;
  int Axis() const;

  float min_ = 0;
  float max_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  Event<float> onValueChanged_;
};

// Picks one of a list of options. A click opens the list over everything else, with a
// blocker behind it that closes the list when clicked; clicking an option selects it and
// closes the list. The list's objects ("Blocker", "Dropdown List" and its "Item N") are
// children of the dropdown, built on first opening and reused.
class Dropdown final : public Selectable, public ClickHandler {
 public:
  Text* captionText = nullptr;  // shows the selected option
  float itemHeight = 60.0F;
  float itemFontSize = 32.0F;
  Color listColor{0.15F, 0.15F, 0.15F, 1.0F};
  Color itemColor{0.22F, 0.22F, 0.22F, 1.0F};
  Color selectedItemColor{0.35F, 0.45F, 0.6F, 1.0F};
  Color itemTextColor{kWhite};

  const std::vector<std::string>& Options() const { return options_; }
  void SetOptions(std::vector<std::string> options);
  void AddOptions(const std::vector<std::string>& options);
  void ClearOptions();

  // The selected index, kept within the options (0 when there are none).
  int Value() const { return value_; }
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  Event<int>& OnValueChanged() { return onValueChanged_; }

  bool IsExpanded() const;
  void Show();
  void Hide();
  void HandleClick(const PointerEvent& event) override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class DropdownItem;
  void Set(int value, bool notify);
  void RefreshCaption() const;
  void BuildList();

  std::vector<std::string> options_;
  int value_ = 0;
  Event<int> onValueChanged_;
  Ref<GameObject> blocker_;
  Ref<GameObject> list_;
  std::vector<Ref<GameObject>> items_;
};

// One option of an open dropdown list.
class DropdownItem final : public Selectable, public ClickHandler {
 public:
  Dropdown* owner = nullptr;
  int index = 0;
  void HandleClick(const PointerEvent& event) override;
};

// Closes an open dropdown list when the rest of the screen is clicked. It takes the press
// itself, so the press does not reach the dropdown it lies under.
class DropdownBlocker final : public Widget, public PressHandler, public ClickHandler {
 public:
  Dropdown* owner = nullptr;
  void HandlePress(const PointerEvent& /*event*/) override {}
  void HandleClick(const PointerEvent& event) override;
};

}  // namespace engine::ui
