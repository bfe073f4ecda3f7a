#pragma once
// What every thing with health offers to damage and healing code.

#include "engine/core/event.h"

namespace Keldara {

class IHealth {
 public:
  virtual ~IHealth() = default;
  virtual engine::Event<>& OnChanged() = 0;
  virtual engine::Event<>& OnDeath() = 0;
  virtual float Health() const = 0;
  virtual void SetHealth(float value) = 0;
  virtual float FullHealth() const = 0;
  // Writing the maximum through this interface has no effect.
  virtual void SetFullHealth(float) {}
  virtual bool IsFull() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual void ResetHealth() = 0;
};

}  // namespace Keldara
