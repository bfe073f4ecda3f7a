/*
 * Drives ViewsSystem through showing, hiding and pooling with stub views and controllers, then
 * tests the animators that tell a view its show or hide is over. Show takes a configuration, gets
 * a view and a controller from their pools or builds them, hands over the data and puts the view
 * on its layer; Hide sends both back. The Views fixture counts the plain views built and journals
 * the events, so tests can tell reuse from creation and check order. An animated view ends its
 * show or hide only when its animator calls back, which the tests time by hand or by ticking the
 * engine.
 */
#include "game/framework/views_system.h"

#include <gtest/gtest.h>

#include "../game_fixture.h"
#include "game/framework/activate_view.h"

namespace Keldara {
namespace {

class TestView : public ViewBase {};

// An animator the test finishes by hand.
class ManualAnimator : public IViewAnimator {
 public:
  // Holds the callback instead of calling it, which leaves the view between its begin and end
  // events until Finish. Only one callback is kept: a second Play before Finish replaces the
  // first.
  void Play(std::string_view trigger, std::function<void()> done) override {
    triggers.emplace_back(trigger);
    pending = std::move(done);
  }
  // Empties pending before the call, so a Play made from inside the callback can store its own
  // without losing it. Calling Finish with nothing pending throws std::bad_function_call.
  void Finish() { std::exchange(pending, {})(); }
  std::vector<std::string> triggers;
  std::function<void()> pending;
};

class AnimatedView : public ViewAnimateBase {};

struct Note : IDataViewController {
  std::string text;
};

// Counts its shows and hides and copies the text it finds at the moment of showing. A show without
// data leaves seen empty, which is how a test notices data left over from an earlier show.
class TestController : public ViewControllerDataBase<TestView, Note> {
 public:
  int shows = 0;
  int hides = 0;
  std::string seen;

 protected:
  void Show() override {
    ++shows;
    seen = Data ? Data->text : "";
  }
  void Hide() override { ++hides; }
};

// Its hooks do nothing, as the popup tests look only at events, pools and animator triggers.
class AnimatedController : public ViewControllerBase<AnimatedView> {
 protected:
  void Show() override {}
  void Hide() override {}
};

class Views : public Testing::GameFixture {
 protected:
  Views() {
    engine::GameObject* canvas = scene->CreateObject("Canvas");
    engine::GameObject* pool = scene->CreateObject("Pool", canvas);
    // The pool is inactive, so whatever is parked under it is inactive in the hierarchy too.
    pool->SetActive(false);
    engine::GameObject* o = scene->CreateObject("Views");
    // The system stays inactive until its pool, layers, provider and registry are set, and is
    // switched on after the last of them.
    o->SetActive(false);
    system = o->AddComponent<ViewsSystem>();
    system->viewsPoolTransform = pool;
    for (LayerID id : {LayerID::Base, LayerID::Window, LayerID::Popup}) {
      system->layers.Set(id, scene->CreateObject(engine::EnumName(id), canvas));
    }
    // Maps view IDs to template names, which the registry below turns into factories. An ID left
    // out here, such as the one Craft needs, makes Show fail with an error.
    ViewsProvider::ProviderDictionary templates;
    templates.Set(ViewID::Message, "Message");
    templates.Set(ViewID::Hotbar, "Hotbar");
    templates.Set(ViewID::InteractCursor, "InteractCursor");
    templates.Set(ViewID::QuestionPopup, "QuestionPopup");
    system->viewsProvider = ViewsProvider(templates);
    auto plain = [this](engine::Scene& s, engine::GameObject* parent) -> IView* {
      // Counts constructions only; a view taken from the pool does not pass through here. The
      // popup factory below leaves the count alone.
      ++built;
      return s.CreateObject("View", parent)->AddComponent<TestView>();
    };
    registry.AddTemplate("Message", plain);
    registry.AddTemplate("Hotbar", plain);
    registry.AddTemplate("InteractCursor", plain);
    registry.AddTemplate("QuestionPopup",
                         [this](engine::Scene& s, engine::GameObject* parent) -> IView* {
                           auto* v = s.CreateObject("Popup", parent)->AddComponent<AnimatedView>();
                           // All popups share this one animator, so a test should have one
                           // animation pending at a time.
                           v->_animator = &animator;
                           return v;
                         });
    // One controller class stands under four names, and the pools go by name, so each name still
    // gets a pool of its own.
    for (const char* c : {"MessageViewController", "HotbarViewController",
                          "LootCursorViewController", "PickupCursorViewController"}) {
      registry.AddController<TestController>(c);
    }
    registry.AddController<AnimatedController>("QuestionPopupViewController");
    system->registry = &registry;
    o->SetActive(true);
    // Gives each event a label by comparing addresses, then journals it for two configurations.
    // Hotbar is not among them and leaves no trace in the journal. The listeners capture name and
    // id by value because both loop variables are gone by the time an event fires.
    for (auto* e : {&system->OnBeginShow(), &system->OnEndShow(), &system->OnBeginHide(),
                    &system->OnEndHide()}) {
      const char* name = e == &system->OnBeginShow()   ? "beginShow;"
                         : e == &system->OnEndShow()   ? "endShow;"
                         : e == &system->OnBeginHide() ? "beginHide;"
                                                       : "endHide;";
      for (ViewConfigID id : {ViewConfigID::Message, ViewConfigID::QuestionPopup}) {
        e->AddListener(id, [this, name, id] { journal += engine::EnumName(id) + ":" + name; });
      }
    }
  }

  ViewsSystem* system = nullptr;
  ViewsRegistry registry;
  ManualAnimator animator;
  int built = 0;
  std::string journal;
};

// A hidden view moves from its layer to the pool object, and the next Show returns the same view
// with the same controller: two shows, one hide, one construction.
TEST_F(Views, ShowHideShowReusesTheViewAndTheController) {
  IView* first = system->Show(ViewConfigID::Message);
  ASSERT_NE(first, nullptr);
  auto* controller = dynamic_cast<TestController*>(system->GetController(first));
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(first->ViewObject().Parent(), *system->layers.Find(LayerID::Base));
  system->Hide(first);
  EXPECT_FALSE(first->ViewObject().ActiveSelf());
  EXPECT_EQ(first->ViewObject().Parent(), system->viewsPoolTransform);
  IView* again = system->Show(ViewConfigID::Message);
  EXPECT_EQ(again, first);
  EXPECT_EQ(system->GetController(again), controller);
  EXPECT_EQ(controller->shows, 2);
  EXPECT_EQ(controller->hides, 1);
  EXPECT_EQ(built, 1);
}

TEST_F(Views, TwoShownAtOnceAreBothPooledAndBothReused) {
  IView* a = system->Show(ViewConfigID::Message);
  IView* b = system->Show(ViewConfigID::Message);
  EXPECT_NE(a, b);
  system->Hide(a);
  system->Hide(b);
  EXPECT_EQ(system->PooledViews("MessageView"), 2U);
  EXPECT_EQ(system->PooledControllers("MessageViewController"), 2U);
  IView* c = system->Show(ViewConfigID::Message);
  IView* d = system->Show(ViewConfigID::Message);
  // Either order is accepted, so the pool is free to hand views out first in or last in. What
  // matters is that both come back and nothing new is built.
  EXPECT_TRUE((c == a && d == b) || (c == b && d == a));
  EXPECT_EQ(built, 2);
}

TEST_F(Views, EventOrderForPlainAndAnimatedViews) {
  IView* plain = system->Show(ViewConfigID::Message);
  EXPECT_EQ(journal, "Message:beginShow;Message:endShow;");  // before Show returns
  journal.clear();
  system->Hide(plain);
  // A plain view reports endHide before beginHide, the reverse of the animated view below.
  // Handlers that serve both kinds can't rely on the begin event coming first.
  EXPECT_EQ(journal, "Message:endHide;Message:beginHide;");

  journal.clear();
  IView* animated = system->Show(ViewConfigID::QuestionPopup);
  EXPECT_EQ(journal, "QuestionPopup:beginShow;");
  animator.Finish();
  EXPECT_EQ(journal, "QuestionPopup:beginShow;QuestionPopup:endShow;");
  journal.clear();
  system->Hide(animated);
  EXPECT_FALSE(system->IsShow(ViewConfigID::QuestionPopup));  // while the hide still runs
  EXPECT_EQ(journal, "QuestionPopup:beginHide;");
  // The view enters its pool only when the hide animation ends, so a Show in the meantime can't
  // take a view that is still on screen.
  EXPECT_EQ(system->PooledViews("QuestionPopupView"), 0U);
  system->Hide(animated);  // hiding: ignored, not pooled twice
  animator.Finish();
  EXPECT_EQ(journal, "QuestionPopup:beginHide;QuestionPopup:endHide;");
  EXPECT_EQ(system->PooledViews("QuestionPopupView"), 1U);
  // A single Hide trigger shows that the repeated call never reached the animator.
  EXPECT_EQ(animator.triggers, (std::vector<std::string>{"Show", "Hide"}));
}

TEST_F(Views, SecondHideIsIgnoredWithAWarning) {
  IView* v = system->Show(ViewConfigID::Message);
  system->Hide(v);
  system->Hide(v);
  system->Hide(nullptr);
  EXPECT_EQ(system->PooledViews("MessageView"), 1U);
  // The two ignored calls leave one warning between them.
  EXPECT_EQ(Log().Count(engine::LogLevel::Warning), 1U);
  // Had the view been pooled twice, these two shows would return the same object.
  IView* a = system->Show(ViewConfigID::Message);
  IView* b = system->Show(ViewConfigID::Message);
  EXPECT_NE(a, b);
}

TEST_F(Views, KeyedListenersHearOnlyTheirConfiguration) {
  int hotbar = 0;
  system->OnEndShow().AddListener(ViewConfigID::Hotbar, [&] { ++hotbar; });
  system->Show(ViewConfigID::Message);
  EXPECT_EQ(hotbar, 0);
  system->Show(ViewConfigID::Hotbar);
  EXPECT_EQ(hotbar, 1);
}

// View pools go by view class and controller pools by controller name. The pickup cursor therefore
// takes over the loot cursor's view, while the loot controller stays behind in its own pool.
TEST_F(Views, SharedTemplateAndViewPoolWithOwnControllers) {
  IView* loot = system->Show(ViewConfigID::LootCursor);
  system->Hide(loot);
  IView* pickup = system->Show(ViewConfigID::PickupCursor);
  EXPECT_EQ(pickup, loot);  // one InteractCursorView pool
  EXPECT_EQ(system->PooledControllers("LootCursorViewController"), 1U);
  EXPECT_EQ(built, 1);
}

TEST_F(Views, HotbarWindowAndHotbarShareAllButTheLayer) {
  const ViewConfigData* a = ViewsMapper::GetConfigData(ViewConfigID::Hotbar);
  const ViewConfigData* b = ViewsMapper::GetConfigData(ViewConfigID::HotbarWindow);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->viewID, b->viewID);
  EXPECT_EQ(a->View, b->View);
  EXPECT_EQ(a->Controller, b->Controller);
  EXPECT_EQ(a->layerID, LayerID::Base);
  EXPECT_EQ(b->layerID, LayerID::Window);
  EXPECT_EQ(ViewsMapper::GetConfigData(ViewConfigID::None), nullptr);
  // Pins the size of the whole table, so adding or removing a configuration means changing this
  // number. EnemyHealth shows that an entry may have no controller.
  EXPECT_EQ(ViewsMapper::Datas().size(), 47U);
  EXPECT_TRUE(ViewsMapper::GetConfigData(ViewConfigID::EnemyHealth)->Controller.empty());
}

TEST_F(Views, DataReachesTheControllerBeforeItShows) {
  auto note = std::make_shared<Note>();
  note->text = "hello";
  IView* v = system->Show(ViewConfigID::Message, nullptr, note);
  // The controller reads its data once, inside its Show, so data set any later would leave seen
  // empty.
  EXPECT_EQ(dynamic_cast<TestController*>(system->GetController(v))->seen, "hello");
}

struct OtherData : IDataViewController {};

// A pooled controller shown again without data must not act on the last show's data (a
// question popup would replay its yes-callback), and data of the wrong class is refused
// before anything is on screen.
TEST_F(Views, EveryShowResetsTheDataAndWrongDataShowsNothing) {
  auto note = std::make_shared<Note>();
  note->text = "pay once";
  IView* v = system->Show(ViewConfigID::Message, nullptr, note);
  auto* controller = dynamic_cast<TestController*>(system->GetController(v));
  system->Hide(v);
  EXPECT_EQ(system->Show(ViewConfigID::Message), v);
  EXPECT_EQ(controller->seen, "");
  system->Hide(v);

  // The refused show takes the pooled pair and gives it back: the controller still counts two
  // shows, and each pool holds one again.
  EXPECT_EQ(system->Show(ViewConfigID::Message, nullptr, std::make_shared<OtherData>()), nullptr);
  EXPECT_FALSE(system->IsShow(ViewConfigID::Message));
  EXPECT_EQ(controller->shows, 2);
  EXPECT_EQ(system->PooledViews("MessageView"), 1U);
  EXPECT_EQ(system->PooledControllers("MessageViewController"), 1U);
  EXPECT_TRUE(Log().HasContaining(engine::LogLevel::Error, "Invalid cast"));
}

// A typed Show of the wrong view class leaves nothing on screen that its caller could not
// hide: the view and its controller go back to their pools unshown.
TEST_F(Views, TypedShowOfTheWrongClassIsRefusedBeforeShowing) {
  EXPECT_EQ(system->Show<AnimatedView>(ViewConfigID::Message), nullptr);
  EXPECT_FALSE(system->IsShow(ViewConfigID::Message));
  // The map may be empty or may keep an empty list under the key, and both mean that nothing is
  // shown. The first test also keeps at() from throwing on an empty map.
  EXPECT_TRUE(system->ActiveViews().empty() ||
              system->ActiveViews().at(ViewConfigID::Message).empty());
  EXPECT_EQ(system->PooledViews("MessageView"), 1U);
  EXPECT_EQ(system->PooledControllers("MessageViewController"), 1U);
  // An empty journal proves the refusal comes before the begin event, so listeners never hear of a
  // view that did not appear.
  EXPECT_EQ(journal, "");
  EXPECT_NE(system->Show<TestView>(ViewConfigID::Message), nullptr);
  EXPECT_EQ(built, 1);
}

TEST_F(Views, HideAllWalksACopyWhileHandlersShowAndHide) {
  IView* a = system->Show(ViewConfigID::Message);
  system->Show(ViewConfigID::Message);
  IView* hotbar = system->Show(ViewConfigID::Hotbar);
  bool once = false;
  // Hiding a Message view hides the hotbar too and opens a popup.
  system->OnBeginHide().AddListener(ViewConfigID::Message, [&] {
    // Two Message views are hidden, so without this flag the handler would open a second popup.
    if (once) return;
    once = true;
    // HideAll may have reached the hotbar already, and hiding it again would log a warning. In the
    // other order, the walk must pass over a hotbar that this handler has hidden, which the zero
    // warnings at the end confirm.
    if (system->IsShow(ViewConfigID::Hotbar)) system->Hide(hotbar);
    system->Show(ViewConfigID::QuestionPopup);
  });
  int hideAll = 0;
  auto sub = system->OnHideAll.Subscribe([&] { ++hideAll; });
  system->HideAll();
  EXPECT_EQ(hideAll, 1);
  EXPECT_FALSE(system->IsShow(ViewConfigID::Message));
  EXPECT_FALSE(system->IsShow(ViewConfigID::Hotbar));
  EXPECT_EQ(system->PooledViews("MessageView"), 2U);
  EXPECT_EQ(system->PooledViews("HotbarView"), 1U);
  EXPECT_EQ(Log().Count(engine::LogLevel::Warning), 0U);
  (void)a;
}

TEST_F(Views, UnknownConfigurationTemplateOrWrongClassGiveNoView) {
  EXPECT_EQ(system->Show(ViewConfigID::None), nullptr);
  // Unlike None, Craft has a configuration, so the lookup gets as far as the template and the
  // error can name it.
  EXPECT_EQ(system->Show(ViewConfigID::Craft), nullptr);  // no template in the provider
  EXPECT_TRUE(Log().Has(engine::LogLevel::Error, "There is no view template for Craft"));
  EXPECT_EQ(system->Show<AnimatedView>(ViewConfigID::Message), nullptr);
  EXPECT_TRUE(Log().HasContaining(engine::LogLevel::Error, "Invalid cast"));
}

TEST_F(Views, ActivateViewShowsItsConfigurationWhileEnabled) {
  engine::TypeRegistry types;
  RegisterViewsTypes(types);
  const engine::ComponentType* type = types.Find("ActivateViewController");
  ASSERT_NE(type, nullptr);
  const engine::ComponentType::Field* field = type->FindField("viewConfig");
  ASSERT_NE(field, nullptr);
  engine::GameObject* o = scene->CreateObject("ActivateHotbar");
  // Inactive while it is set up, since the component shows its view as soon as it is enabled and
  // needs viewConfig by then.
  o->SetActive(false);
  auto* generic =
      static_cast<Keldara::Controllers::ActivateViewController*>(o->AddComponent(type->Create()));
  engine::ReadContext ctx;
  field->read(*generic, "Hotbar", ctx);  // as content names it
  EXPECT_EQ(generic->viewConfig, ViewConfigID::Hotbar);

  o->SetActive(true);
  EXPECT_TRUE(system->IsShow(ViewConfigID::Hotbar));
  ASSERT_NE(generic->ShownView(), nullptr);
  o->SetActive(false);
  EXPECT_FALSE(system->IsShow(ViewConfigID::Hotbar));
  EXPECT_EQ(generic->ShownView(), nullptr);

  // A named form is fixed to its configuration and writes it back under the same field.
  engine::GameObject* m = scene->CreateObject("ActivateMessageView");
  // This object is active from the start, so adding the component shows the message at once.
  auto* named = m->AddComponent<Keldara::Controllers::ActivateMessageViewController>();
  EXPECT_TRUE(system->IsShow(ViewConfigID::Message));
  EXPECT_EQ(field->write(*named), "Message");
}

TEST_F(Views, LayersSwitchOnAndOff) {
  IView* v = system->Show(ViewConfigID::Message);
  system->HideLayer(LayerID::Base);
  // The layer is the view's parent, so the check asks about the hierarchy and not the view's own
  // flag.
  EXPECT_FALSE(v->ViewObject().ActiveInHierarchy());
  system->ShowLayer(LayerID::Base);
  EXPECT_TRUE(v->ViewObject().ActiveInHierarchy());
}

}  // namespace
}  // namespace Keldara

#include "engine/tween/tweens.h"
#include "game/framework/view_animators.h"

namespace Keldara {
namespace {

class ViewAnimators : public Testing::GameFixture {
 protected:
  // Counts closing calls, so a callback that is lost or run twice shows up as a wrong number.
  int closed = 0;
  std::function<void()> Done() {
    return [this] { ++closed; };
  }
};

TEST_F(ViewAnimators, FadeRunsOnRealTimeAndCompletesOnce) {
  engine::tween::Tweens tweens(engine);
  engine::GameObject* o = scene->CreateObject("Popup");
  auto* group = o->AddComponent<engine::ui::CanvasGroup>();
  auto* fade = o->AddComponent<FadeViewAnimator>();
  fade->group = group;
  fade->duration = 0.5F;
  // Scaled time stands still from here on, so the fade can finish only if it runs on unscaled
  // time.
  engine.SetTimeScale(0);  // a popup opened while the game is paused
  fade->Play("Show", Done());
  EXPECT_FLOAT_EQ(group->alpha, 0);
  Seconds(0.3);
  EXPECT_EQ(closed, 0);
  fade->Play("Hide", Done());  // cuts the show short: its closing call runs first
  EXPECT_EQ(closed, 1);
  // Longer than the 0.5 s fade, so the hide ends by itself. The count of 2 also shows that the
  // interrupted show did not close a second time.
  Seconds(0.6);
  EXPECT_EQ(closed, 2);
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(ViewAnimators, AnimatorClosesOnTheClosingEventOfItsAnimation) {
  auto* animator = scene->CreateObject("View")->AddComponent<engine::animation::Animator>();
  // Each closing event sits at normalized time 1 of a 0.4 s clip, so it fires 0.4 s in. Out can be
  // reached only from In, so Hide has to follow Show.
  animator->SetController(engine::animation::AnimatorController::FromJson(nlohmann::json::parse(R"({
    "parameters": [{"name": "Show", "type": "trigger"}, {"name": "Hide", "type": "trigger"}],
    "clips": [{"name": "Idle", "length": 1, "loop": true},
              {"name": "In", "length": 0.4, "events": [{"name": "_Show", "normalizedTime": 1}]},
              {"name": "Out", "length": 0.4, "events": [{"name": "_Hide", "normalizedTime": 1}]}],
    "layers": [{"name": "Base", "defaultState": "Idle",
                "states": [{"name": "Idle", "clip": "Idle"}, {"name": "In", "clip": "In"},
                           {"name": "Out", "clip": "Out"}],
                "transitions": [{"from": "Idle", "to": "In", "conditions": [{"parameter": "Show"}]},
                                {"from": "In", "to": "Out", "conditions": [{"parameter": "Hide"}]}]}]
  })"),
                                                                          "Popup"));
  auto* player = animator->Object().AddComponent<AnimatorViewAnimator>();
  player->animator = animator;
  Seconds(0.05);
  player->Play("Show", Done());
  // At 0.2 s the In clip is half played and must not have closed; the next 0.3 s carry it past its
  // event at 0.4 s.
  Seconds(0.2);
  EXPECT_EQ(closed, 0);
  Seconds(0.3);
  EXPECT_EQ(closed, 1);
  player->Play("Hide", Done());
  Seconds(0.6);
  EXPECT_EQ(closed, 2);
}

}  // namespace
}  // namespace Keldara
