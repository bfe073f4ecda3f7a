/*
 * Checks how animator controllers are built from JSON content and how mistakes in it are reported.
 * The fixture's axe content is read into layers whose references by name have become indices,
 * while small broken contents, put together by a helper, must each be refused with an
 * AnimatorError that tells the place. The last test reads a controller through the registered
 * fields of the Animator component, where it is looked up by asset name and failures arrive as
 * FieldError.
 */
#include "animator_fixture.h"
#include "engine/core/type_registry.h"

namespace animation_test {
namespace {

using engine::animation::AnimatorError;

TEST(AnimatorController, ReadsContentIntoResolvedLayers) {
  const auto c = AnimatorController::FromJson(Json::parse(kAxeController), "Axe");
  EXPECT_EQ(c->Name(), "Axe");
  ASSERT_EQ(c->Layers().size(), 2U);
  const auto& base = c->Layers()[0];
  // The default state is an index into the layer's states: "Idle" is listed first, so it is 0.
  EXPECT_EQ(base.defaultState, 0);
  const auto& swing = base.states[static_cast<std::size_t>(c->StateIndex(0, "Swing"))];
  const auto* clip = c->ClipOf(swing);
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->events.size(), 2U);
  EXPECT_FLOAT_EQ(clip->events[1].time, 0.8F);  // "normalizedTime": 1
  EXPECT_EQ(swing.speedParameter, c->ParameterIndex("AttackSpeed"));
  EXPECT_EQ(c->Layers()[1].states[0].name, "Swimming");
  EXPECT_FLOAT_EQ(c->Layers()[1].weight, 0.0F);
}

TEST(AnimatorController, BrokenContentIsReportedWithItsPlace) {
  // Both extras are pasted inside an open object, so each must bring its own leading comma:
  // layerExtra follows the layer's states, clipsExtra the length of clip "Swing". A key given
  // again this way replaces the earlier one, because the parser keeps the last duplicate; the case
  // with "states": [] empties the layer like that.
  const auto with = [](const char* layerExtra, const char* clipsExtra = "") {
    return std::string(R"({"parameters": [{"name": "Attack", "type": "trigger"},
                                          {"name": "Speed", "type": "float"}],
                         "clips": [{"name": "Swing", "length": 0.8)") +
           clipsExtra + R"(}],
                         "layers": [{"name": "Base", "states": [{"name": "Idle"},
                                                               {"name": "Swing", "clip": "Swing"}])" +
           layerExtra + "}]}";
  };
  const struct {
    std::string json;
    const char* message;
  } cases[] = {
      {with(R"(, "transitions": [{"from": "Idle", "to": "Swing",
                                   "conditions": [{"parameter": "Atack"}]}])"),
       "animator \"Hands\": layer \"Base\": transition Idle -> Swing: unknown parameter \"Atack\""},
      {with(R"(, "transitions": [{"from": "Idle", "to": "Jump", "exitTime": 1}])"),
       "transition Idle -> Jump: unknown state \"Jump\""},
      {with(R"(, "transitions": [{"from": "Idle", "to": "Swing",
                                   "conditions": [{"parameter": "Speed"}]}])"),
       "condition \"if\" does not fit float parameter \"Speed\""},
      {with(R"(, "transitions": [{"to": "Swing"}])"),
       "transition any state -> Swing: needs a condition or an exit time"},
      {with("", R"(, "events": [{"name": "Hit", "time": 0.9}])"),
       "clip \"Swing\": event \"Hit\": time 0.900000 s is outside the clip's 0.800000 s"},
      {with("", R"(, "events": [{"name": "Hit", "time": 0.1, "normalizedTime": 0.5}])"),
       "clips[0] (Swing): events[0] (Hit): give exactly one of"},
      {with(R"(, "defaultState": "Run")"), "layer \"Base\": unknown default state \"Run\""},
      {with(R"(, "wieght": 1)"), "layers[0] (Base): unknown key \"wieght\""},
      {with(R"(, "states": [])"), "layer \"Base\": needs at least one state"},
      {R"({"parameters": [{"name": "Attack", "type": "trigger", "default": true}],
           "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]})",
       "parameters[0] (Attack): a trigger has no default"},
      {R"({"parameters": [{"name": "A", "type": "vector"}]})", "unknown type \"vector\""},
      {R"({"layers": []})", "needs at least one layer"},
      {R"([])", "controller: expected an object"},
  };
  // The message is searched for as a part of the text, so a case may leave out the leading
  // controller and layer names. Only AnimatorError is caught: another exception type ends the test
  // as a failure.
  for (const auto& c : cases) {
    try {
      AnimatorController::FromJson(Json::parse(c.json), "Hands");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const AnimatorError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << "expected: " << c.message << "\ngot: " << e.what();
    }
  }
}

TEST(AnimatorController, ContentNamesTheControllerOfAnAnimator) {
  engine::TypeRegistry registry;
  Animator::Register(registry);
  const engine::ComponentType* type = registry.Find("Animator");
  ASSERT_NE(type, nullptr);
  const auto axe = Json::parse(kAxeController);
  engine::ReadContext ctx;
  // Deferred work runs on the spot, so the controller can be checked as soon as read returns.
  ctx.defer = [](const std::function<void()>& f) { f(); };
  ctx.findAsset = [&](std::string_view name) { return name == "Axe" ? &axe : nullptr; };
  auto component = type->Create();
  auto& animator = static_cast<Animator&>(*component);
  type->FindField("controller")->read(animator, Json("Axe"), ctx);
  type->FindField("updateMode")->read(animator, Json("Unscaled"), ctx);
  ASSERT_NE(animator.Controller(), nullptr);
  EXPECT_EQ(animator.Controller()->Name(), "Axe");
  EXPECT_EQ(animator.UpdateMode(), engine::animation::AnimatorUpdateMode::Unscaled);
  // Writing gives back the asset's name, not the controller's content, so a saved scene keeps the
  // reference.
  EXPECT_EQ(type->FindField("controller")->write(animator), Json("Axe"));
  try {
    type->FindField("controller")->read(animator, Json("Sword"), ctx);
    ADD_FAILURE() << "an unknown controller was accepted";
  } catch (const engine::FieldError& e) {
    EXPECT_STREQ(e.what(), "no animator controller named \"Sword\"");
  }
  // Content with "layers": 3 is broken in itself, and this too must come out as the FieldError of
  // the field.
  EXPECT_THROW(type->FindField("controller")->read(animator, Json::parse(R"({"layers": 3})"), ctx),
               engine::FieldError);
}

}  // namespace
}  // namespace animation_test
