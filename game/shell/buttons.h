#pragma once
// The shared button widgets: a plain button with a label and a disabled look, and a tab
// button with selected and normal colours. Both play the general click sound on every
// click; removing all listeners keeps that sound.

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/color.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

namespace Keldara::Views {

// The click sound of the general sounds model, for a button's click event.
engine::Action<> MakeClickSound();

class ButtonView : public engine::Component {
 public:
  // Null parts are taken from the view's own object when it is created.
  engine::ui::Button* button = nullptr;
  engine::ui::Text* text = nullptr;
  engine::ui::CanvasGroup* canvasGroup = nullptr;
  float normalAlpha = 1.0F;
  float disabledAlpha = 0.5F;

  std::string_view Text() const;
  void SetText(std::string_view value);
  bool Interactable() const;
  // Sets the button's interactivity and the group's alpha to match.
  void SetInteractable(bool interactable);

  void AddListener(const engine::Action<>& listener);
  void RemoveListener(const engine::Action<>& listener);
  // Removes every listener but the click sound.
  void RemoveAllListeners();

 protected:
  void OnCreated() override;

 private:
  engine::Action<> clickSound = MakeClickSound();
};

class TabsButtonView : public engine::Component {
 public:
  engine::ui::Button* button = nullptr;  // null: the button on this object
  engine::ui::Text* text = nullptr;
  engine::ui::Image* backgound =
      nullptr;  // NOLINT(readability-identifier-naming): the editor's name
  engine::ui::Image* iconImage = nullptr;
  engine::ui::Color normalBGColor{0.2F, 0.2F, 0.2F, 1.0F};
  engine::ui::Color selectedBGColor{0.35F, 0.45F, 0.6F, 1.0F};
  engine::ui::Color normalIconColor{0.7F, 0.7F, 0.7F, 1.0F};
  engine::ui::Color selectedIconColor{engine::ui::kWhite};
  engine::ui::Color normalTextColor{0.7F, 0.7F, 0.7F, 1.0F};
  engine::ui::Color selectedTextColor{engine::ui::kWhite};

  std::string_view Icon() const;  // the icon's sprite
  void SetIcon(std::string_view sprite);
  std::string_view Text() const;
  void SetText(std::string_view value);
  // Gives the background, the icon and the text (those present) their selected or normal
  // colour.
  void SetIsSelected(bool selected);
  bool IsSelected() const { return selected; }

  void AddListener(const engine::Action<>& listener);
  void RemoveListener(const engine::Action<>& listener);
  void RemoveAllListeners();

 protected:
  void OnCreated() override;

 private:
  engine::Action<> clickSound = MakeClickSound();
  bool selected = false;
};

}  // namespace Keldara::Views
