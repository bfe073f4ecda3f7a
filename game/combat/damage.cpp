/*
 * Subtracts armour, then applies the floor: 12 against 10 with floor 5 gives 5.
 */
#include "game/combat/damage.h"

#include <algorithm>

namespace Keldara {

float ReduceByArmor(float damage, float armor, float minDamage) {
  return std::max(minDamage, damage - armor);
}

}  // namespace Keldara
