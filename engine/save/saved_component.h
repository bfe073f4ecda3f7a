#pragma once
// The base of every persisted component: it keeps its persisted fields in one record, `Data`,
// whose field names are the JSON keys, and is found by the save system under its key.

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/save/record.h"

namespace engine {

class SavedComponent : public Component {
 public:
  // The record as JSON text.
  virtual std::string RecordData() const = 0;
  // Null or empty text changes nothing; otherwise the text's record, when it is one,
  // becomes the current record. A text that is not a record is reported with the key.
  virtual void ApplyData(std::string_view text) = 0;

  // The key the record is saved under. Empty means the component's type name, which the
  // program sets when it registers the type.
  const std::string& Key() const { return key_; }
  void SetKey(std::string key) { key_ = std::move(key); }

  // Whether the record is handed over only once every component of the new scene has been
  // enabled (the rest get theirs before the scene starts). Records that make or reach other
  // objects (world objects, spawners' times) need their listeners enabled first.
  virtual bool AppliesAfterEnable() const { return false; }

 private:
  std::string key_;
};

// A saved component whose record is `DataT`.
template <typename DataT>
class SavedComponentOf : public SavedComponent {
 public:
  using Data = DataT;

  std::string RecordData() const override { return RecordText(data_); }
  void ApplyData(std::string_view text) override {
    std::string error;
    const ApplyResult result = ApplyRecordText(text, data_, error);
    if (result == ApplyResult::Applied) {
      OnDataApplied();
    } else if (result == ApplyResult::Failed) {
      GetEngine().GetLog().Error("Saved record \"" + Key() + "\" was not applied: " + error);
    }
  }
  const Data& GetData() const { return data_; }

 protected:
  // Runs after a record was applied (raise change events here).
  virtual void OnDataApplied() {}
  Data data_{};
};

}  // namespace engine
