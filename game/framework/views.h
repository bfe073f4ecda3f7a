#pragma once
// Views and view controllers. A view is a scene object with an `IView` component; it only
// raises its shown and hidden notifications. Its view controller fills it and reacts to
// its controls. Both are created through the factories of `ViewsRegistry`, keyed by
// template and class name, and pooled by the views system.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace Keldara {

class IView {
 public:
  virtual ~IView() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Raised when showing, and when hiding, has completed.
  virtual engine::Event<IView*>& OnShow() = 0;
  virtual engine::Event<IView*>& OnHide() = 0;
  virtual engine::GameObject& ViewObject() = 0;
};

// A view that is shown and hidden at once.
class ViewBase : public engine::Component, public IView {
 public:
  void Show() override { onShow.Invoke(this); }
  void Hide() override { onHide.Invoke(this); }
  engine::Event<IView*>& OnShow() override { return onShow; }
  engine::Event<IView*>& OnHide() override { return onHide; }
  engine::GameObject& ViewObject() override { return Object(); }

 private:
  engine::Event<IView*> onShow;
  engine::Event<IView*> onHide;
};

// What plays a view's show and hide animations: the view's animator or a tween. It fires
// the trigger and calls `done` when the animation's closing moment comes.
class IViewAnimator {
 public:
  virtual ~IViewAnimator() = default;
  virtual void Play(std::string_view trigger, std::function<void()> done) = 0;
};

// A view that animates in and out. Without an animator it behaves like `ViewBase`.
class ViewAnimateBase : public engine::Component, public IView {
 public:
  static constexpr std::string_view TriggerIdShow = "Show";
  static constexpr std::string_view TriggerIdHide = "Hide";

  IViewAnimator* _animator = nullptr;  // NOLINT(readability-identifier-naming): the editor's name

  void Show() override;
  void Hide() override;
  // Called by the closing moments of the show and hide animations.
  void _Show() {
    onShow.Invoke(this);
  }  // NOLINT(readability-identifier-naming,bugprone-reserved-identifier)
  void _Hide() {
    onHide.Invoke(this);
  }  // NOLINT(readability-identifier-naming,bugprone-reserved-identifier)
  engine::Event<IView*>& OnShow() override { return onShow; }
  engine::Event<IView*>& OnHide() override { return onHide; }
  engine::GameObject& ViewObject() override { return Object(); }

 private:
  engine::Event<IView*> onShow;
  engine::Event<IView*> onHide;
};

// The records passed to a view controller when its view is shown.
class IDataViewController {
 public:
  virtual ~IDataViewController() = default;
};
using ViewData = std::shared_ptr<const IDataViewController>;

class IViewController {
 public:
  virtual ~IViewController() = default;
  // False (after logging) when the view is not of the controller's view class.
  virtual bool Enable(IView* view) = 0;
  virtual void Disable() = 0;
  virtual engine::Component& ControllerComponent() = 0;
};

class IViewControllerData {
 public:
  virtual ~IViewControllerData() = default;
  // Whether the data is of the controller's record class (null always is).
  virtual bool Accepts(const ViewData& data) const = 0;
  // Replaces the data; null clears it, so a pooled controller never keeps an earlier show's
  // data. False (after logging) when the data is not of the controller's record class.
  virtual bool Set(const ViewData& data) = 0;
};

namespace detail {
void LogInvalidCast(engine::Component& where, const char* expected, const char* got);
}

template <typename V>
class ViewControllerBase : public engine::Component, public IViewController {
 public:
  bool Enable(IView* view) override {
    V* typed = dynamic_cast<V*>(view);
    if (!typed) {
      detail::LogInvalidCast(*this, typeid(V).name(), view ? typeid(*view).name() : "null");
      return false;
    }
    View = typed;
    Show();
    return true;
  }
  void Disable() override { Hide(); }
  engine::Component& ControllerComponent() override { return *this; }

 protected:
  // Fills the view and subscribes to its controls and to models.
  virtual void Show() = 0;
  // Removes everything that Show subscribed.
  virtual void Hide() = 0;

  V* View = nullptr;  // NOLINT(readability-identifier-naming): written only by Enable
};

template <typename V, typename D>
class ViewControllerDataBase : public ViewControllerBase<V>, public IViewControllerData {
 public:
  bool Accepts(const ViewData& data) const override {
    return !data || dynamic_cast<const D*>(data.get()) != nullptr;
  }
  bool Set(const ViewData& data) override {
    if (!data) {
      Data.reset();
      return true;
    }
    auto typed = std::dynamic_pointer_cast<const D>(data);
    if (!typed) {
      const IDataViewController* given = data.get();  // clang: typeid of a call warns
      detail::LogInvalidCast(*this, typeid(D).name(), given ? typeid(*given).name() : "null");
      return false;
    }
    Data = std::move(typed);
    return true;
  }

 protected:
  std::shared_ptr<const D> Data;  // NOLINT(readability-identifier-naming): set before Enable
};

// Builds a view template: the object tree with its view component, under `parent`.
using ViewTemplate = std::function<IView*(engine::Scene& scene, engine::GameObject* parent)>;
using ViewControllerFactory = std::function<std::unique_ptr<engine::Component>()>;

// The factories of view templates (by template name) and view controllers (by class).
class ViewsRegistry {
 public:
  void AddTemplate(std::string name, ViewTemplate build);
  template <typename C>
  void AddController(std::string className) {
    controllers_[std::move(className)] = [] { return std::make_unique<C>(); };
  }
  const ViewTemplate* FindTemplate(std::string_view name) const;
  const ViewControllerFactory* FindController(std::string_view className) const;

 private:
  std::map<std::string, ViewTemplate, std::less<>> templates_;
  std::map<std::string, ViewControllerFactory, std::less<>> controllers_;
};

}  // namespace Keldara
