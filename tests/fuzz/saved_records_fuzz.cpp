// Hands arbitrary text to the saved models of a booted game as their record. The first byte
// picks the model (every saved component type the game registers, as the main scene holds
// it), the rest is the record text. Whatever the text, the model must keep a record that it
// reads back as written: record, apply, record gives the same text, with no error, and the
// model's first record still applies afterwards.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/save/saved_component.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using Keldara::Fuzz::Fail;

struct Target {
  std::string name;  // type name and key, for messages
  engine::SavedComponent* component = nullptr;
  std::string first;  // the record it had when the game booted
};

// Saved component types: those whose instances are saved components.
std::set<std::type_index> SavedTypes(const engine::TypeRegistry& types) {
  std::set<std::type_index> saved;
  for (const auto& name : types.Names()) {
    const engine::ComponentType* type = types.Find(name);
    if (!type) continue;
    const auto probe = type->Create();
    if (probe && dynamic_cast<engine::SavedComponent*>(probe.get())) saved.insert(type->Type());
  }
  return saved;
}

void Collect(engine::Scene& scene, const engine::TypeRegistry& types, std::vector<Target>& targets,
             std::set<std::type_index>& seen) {
  for (auto* c : scene.FindComponents<engine::SavedComponent>(true)) {
    const engine::ComponentType* type = types.TypeOf(*c);
    const std::string typeName = type ? type->Name() : typeid(*c).name();
    targets.push_back({typeName + " '" + c->Key() + "'", c, c->RecordData()});
    seen.insert(typeid(*c));
  }
}

std::vector<Target>& Targets() {
  static std::vector<Target> targets = [] {
    Keldara::GameSession& game = Keldara::Fuzz::BootedSession();
    engine::Engine& e = game.GetEngine();
    std::vector<Target> found;
    std::set<std::type_index> seen;
    Collect(e.PersistentScene(), game.Types(), found, seen);
    if (e.ActiveScene()) Collect(*e.ActiveScene(), game.Types(), found, seen);
    // Savers of objects made only during play (a dropped stack's) have no instance at start.
    for (const auto& type : SavedTypes(game.Types())) {
      if (seen.count(type) == 0) {
        std::fprintf(stderr, "saved type not in the main scene at start, not fuzzed: %s\n",
                     game.Types().Find(type)->Name().c_str());
      }
    }
    if (found.empty()) Fail("the main scene has no saved component to fuzz");
    // A stable order, so an input picks the same model in every run.
    std::sort(found.begin(), found.end(),
              [](const Target& a, const Target& b) { return a.name < b.name; });
    for (const auto& t : found) {
      std::fprintf(stderr, "saved model: %s: %s\n", t.name.c_str(), t.first.c_str());
    }
    return found;
  }();
  return targets;
}

std::size_t Errors() {
  return Keldara::Fuzz::BootedSession().GetEngine().GetLog().Count(engine::LogLevel::Error);
}

// Applies `text` as the game would when loading it; fails when it logs an error.
void ApplyOwn(Target& t, const std::string& text, const char* what) {
  const std::size_t before = Errors();
  t.component->ApplyData(text);
  if (Errors() == before) return;
  const auto& entries = Keldara::Fuzz::BootedSession().GetEngine().GetLog().Entries();
  Fail(t.name + ": " + what + " does not apply: " + text + "\n" +
       (entries.empty() ? std::string() : entries.back().text));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  Targets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  auto& targets = Targets();
  Target& t = targets[data[0] % targets.size()];
  const std::string text(Keldara::Fuzz::AsText(data + 1, size - 1));

  t.component->ApplyData(text);
  const std::string record = t.component->RecordData();
  ApplyOwn(t, record, "the record it wrote");
  const std::string again = t.component->RecordData();
  if (again != record) {
    Fail(t.name + ": the record changed on the way back.\ninput: " + text + "\nwrote: " + record +
         "\nthen: " + again);
  }
  // Back to the booted record, so the next input starts from the same game.
  ApplyOwn(t, t.first, "its first record");
  if (t.component->RecordData() != t.first) {
    Fail(t.name + ": its first record does not come back.\nfirst: " + t.first +
         "\nnow: " + t.component->RecordData());
  }
  Keldara::Fuzz::BootedSession().GetEngine().GetLog().Clear();
  return 0;
}
