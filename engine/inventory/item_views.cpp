/*
 * Carries item information from an inventory into interface cells and turns pointer input on those
 * cells into selections, uses and hotbar changes. Data flows from a collection or hotbar through
 * ItemView to its modules, again after each update the owner is subscribed to. Input goes the
 * other way, from ItemViewSlot to its owner, so clicks and drops have no effect until the owner's
 * OnEnabled has bound the cell. A drag lives on its source cell: the start sets dragging_, a drop
 * sets taken_ and the end reads both, so the drop must arrive before the end. Each Follow drops
 * the old subscription before it looks for a new one.
 */
#include "engine/inventory/item_views.h"

#include <charconv>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/inventory/inventory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace engine::inventory {

// ---- ItemView and the framework's modules ----

void ItemView::SetValue(const ItemInfo& info) {
  // IsEmpty must be asked first: it covers a null item, which the second test would dereference.
  // An item that is not initialized is shown as no item at all.
  if (info.IsEmpty() || !info.item->IsInitialized()) {
    Clear();
    return;
  }
  info_ = info;
  for (ItemViewModule* module : modules) {
    if (module) module->SetValue(info_);
  }
}

void ItemView::Clear() {
  info_ = {};
  for (ItemViewModule* module : modules) {
    if (module) module->Clear();
  }
}

void ItemView::Select(bool selected) {
  selected_ = selected;
  for (ItemViewModule* module : modules) {
    if (module) module->Select(selected);
  }
}

void ItemIconView::SetValue(const ItemInfo& info) {
  const Attribute* icon =
      info.IsEmpty() ? nullptr : info.item->FindAttribute(iconAttribute, AttributeFallback::Both);
  const std::string* name = nullptr;
  if (icon) {
    // The value is a variant, so at most one of these two tests matches; any other type leaves
    // name null and the icon is cleared. name points into the attribute, so nothing is copied
    // here.
    if (const auto* sprite = std::get_if<SpriteId>(&icon->value)) name = &sprite->name;
    if (const auto* text = std::get_if<std::string>(&icon->value)) name = text;
  }
  if (!name || name->empty()) {
    Clear();
    return;
  }
  if (!image) return;
  // Assigned only when it differs, so the string keeps its buffer from one redraw to the next.
  if (image->sprite != *name) image->sprite = *name;
  image->Object().SetActive(true);
}

void ItemIconView::Clear() {
  if (image) image->Object().SetActive(false);
}

void ItemAmountView::SetValue(const ItemInfo& info) {
  if (!text) return;
  if (info.IsEmpty() || info.amount < minShown) {
    text->SetValue({});
    return;
  }
  // Only amounts of at least minShown get here. to_chars writes no terminating zero, so the length
  // comes from the end pointer: 120 fills three characters and the view is three long.
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, info.amount);
  text->SetValue(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

void ItemAmountView::Clear() {
  if (text) text->SetValue({});
}

// ---- HeldInventory ----

void HeldInventory::Set(Inventory* inventory) {
  inventory_ = inventory;
  GameObject* owner = inventory ? inventory->Object() : nullptr;
  owner_ = owner ? owner->Handle() : Ref<GameObject>();
  onObject_ = owner != nullptr;
}

// onObject_ tells two cases of an empty owner_ apart: an inventory that never had a scene object
// is still returned, while one whose object has gone reads as null. Ask again at each use instead
// of keeping the result.
Inventory* HeldInventory::Get() const {
  return onObject_ && !owner_ ? nullptr : inventory_;
}

// ---- ItemViewSlot ----

namespace {
// Info and SlotInfo return references, so their "nothing here" answer needs an object that
// outlives the call.
const ItemInfo kNoInfo{};
}  // namespace

void ItemViewSlot::Bind(ItemViewSlotOwner* owner, int index) {
  owner_ = owner;
  index_ = index;
}

const ItemInfo& ItemViewSlot::Info() const {
  return view ? view->Info() : kNoInfo;
}

void ItemViewSlot::HandleClick(const ui::PointerEvent& /*event*/) {
  if (owner_) owner_->SlotClicked(index_);
}

// A drag that starts on an empty cell leaves dragging_ false, so the later move, drop and end
// events of that drag do nothing. The image is moved back to zero because the previous drag left
// it at its last offset.
void ItemViewSlot::HandleDragStart(const ui::PointerEvent& /*event*/) {
  dragging_ = !Info().IsEmpty();
  taken_ = false;
  if (!dragging_ || !dragImage) return;
  if (iconImage && dragImage->sprite != iconImage->sprite) dragImage->sprite = iconImage->sprite;
  ui::RectOf(dragImage->Object()).anchoredPosition = {0.0F, 0.0F};
  dragImage->Object().SetActive(true);
}

void ItemViewSlot::HandleDrag(const ui::PointerEvent& event) {
  if (!dragging_ || !dragImage) return;
  // Follows the pointer from where it took the cell: screen pixels (y down) to the cell's
  // reference units (y up).
  const glm::vec2 scale = ui::RectOf(Object()).PixelScale();
  if (scale.x == 0 || scale.y == 0) return;
  // The offset is measured from the press, not added up per event. With a scale of 2, a pointer 30
  // pixels right and 10 down gives (15, -5).
  const glm::vec2 moved = event.position - event.pressPosition;
  ui::RectOf(dragImage->Object()).anchoredPosition = {moved.x / scale.x, -moved.y / scale.y};
}

void ItemViewSlot::HandleDrop(const ui::PointerEvent& event) {
  ItemViewSlot* source = event.dragged ? event.dragged->GetComponent<ItemViewSlot>() : nullptr;
  if (!source || !source->dragging_) return;
  // Put back where it came from: nothing changes.
  if (source == this) {
    taken_ = true;
    return;
  }
  if (!owner_) return;
  // The target's owner decides, but the result is noted on the source cell, whose own drag end
  // reports it. An earlier yes is never turned back into a no.
  source->taken_ = owner_->SlotDropped(index_, *source) || source->taken_;
}

// Both flags are copied first because EndDrag resets them. The owner is told last, when the cell
// is already out of its drag and may be redrawn.
void ItemViewSlot::HandleDragEnd(const ui::PointerEvent& /*event*/) {
  const bool was = dragging_;
  const bool taken = taken_;
  EndDrag();
  if (was && owner_) owner_->SlotDragEnded(index_, taken);
}

void ItemViewSlot::EndDrag() {
  dragging_ = false;
  taken_ = false;
  if (dragImage) dragImage->Object().SetActive(false);
}

// A cell switched off in mid-drag forgets the drag, so a late drag end is not reported and a
// hotbar slot keeps its item.
void ItemViewSlot::OnDisabled() {
  EndDrag();
}

// ---- ItemSlotsContainer ----

void ItemSlotsContainer::SetInventory(Inventory* inventory) {
  // This only changes what is followed: the cells keep their content until Draw is called or the
  // collection next updates.
  inventory_.Set(inventory);
  Follow();
}

ItemCollection* ItemSlotsContainer::GetCollection() const {
  Inventory* inventory = inventory_.Get();
  return inventory ? inventory->GetCollection(collectionName) : nullptr;
}

void ItemSlotsContainer::Draw() {
  const ItemCollection* collection = GetCollection();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    ItemView* view = slots[i] ? slots[i]->view : nullptr;
    if (!view) continue;
    if (collection) {
      view->SetValue(collection->GetItemInfoAt(static_cast<int>(i)));
    } else {
      view->Clear();
    }
    // Repeated after each value, so modules that were just redrawn or cleared also get the current
    // selection mark.
    view->Select(static_cast<int>(i) == selected_);
  }
}

void ItemSlotsContainer::Select(int index) {
  selected_ = index >= 0 && index < static_cast<int>(slots.size()) ? index : -1;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] && slots[i]->view) slots[i]->view->Select(static_cast<int>(i) == selected_);
  }
}

void ItemSlotsContainer::SlotClicked(int index) {
  // Select turns any index out of range into -1, which makes the lookup below valid. Tapping cell
  // 3 while 3 is selected gives -1, and listeners receive the empty information.
  Select(index == selected_ ? -1 : index);
  const ItemViewSlot* slot = selected_ >= 0 ? slots[static_cast<std::size_t>(selected_)] : nullptr;
  OnItemSelected.Invoke(slot ? slot->Info() : kNoInfo);
}

void ItemSlotsContainer::OnEnabled() {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i]) slots[i]->Bind(this, static_cast<int>(i));
  }
  Follow();
  // What changed while it was off shows as it comes back.
  if (GetCollection()) Draw();
}

void ItemSlotsContainer::OnDisabled() {
  update_.Reset();
}

void ItemSlotsContainer::Follow() {
  update_.Reset();
  ItemCollection* collection = GetCollection();
  if (!collection || !IsActiveAndEnabled()) return;
  update_ = collection->OnUpdate().Subscribe([this] { Draw(); });
}

// ---- ItemHotbar ----

void ItemHotbar::Size() {
  // slotCount is public and can change at run time, so the methods that write slots call this
  // first. Growing adds empty slots; shrinking drops the last ones.
  if (slotCount < 0) slotCount = 0;
  if (infos_.size() != static_cast<std::size_t>(slotCount))
    infos_.resize(static_cast<std::size_t>(slotCount));
}

void ItemHotbar::OnCreated() {
  Size();
}

void ItemHotbar::SetInventory(Inventory* inventory) {
  inventory_.Set(inventory);
  Follow();
  Refresh();
}

const ItemInfo& ItemHotbar::SlotInfo(int slot) const {
  if (slot < 0 || slot >= SlotCount()) return kNoInfo;
  return infos_[static_cast<std::size_t>(slot)];
}

bool ItemHotbar::SetItem(int slot, const ItemInfo& info) {
  Size();
  if (slot < 0 || slot >= SlotCount()) return false;
  const bool empty = info.IsEmpty() || !info.item->IsInitialized();
  // The slots point into the hotbar's own inventory only (not a chest's the window shows).
  const Inventory* own = inventory_.Get();
  // Refused only when both inventories are known and differ; an information that names no
  // inventory is accepted.
  if (!empty && own && info.inventory && info.inventory != own) return false;
  if (!empty) {
    // Compares the item pointers, not similarity: putting the item of slot 2 into slot 5 empties
    // slot 2, while a different but equal item stays.
    for (ItemInfo& other : infos_) {
      if (other.item == info.item) other = {};
    }
  }
  infos_[static_cast<std::size_t>(slot)] = empty ? ItemInfo() : info;
  OnChanged.Invoke();
  return true;
}

void ItemHotbar::Swap(int a, int b) {
  Size();
  if (a < 0 || b < 0 || a >= SlotCount() || b >= SlotCount() || a == b) return;
  std::swap(infos_[static_cast<std::size_t>(a)], infos_[static_cast<std::size_t>(b)]);
  OnChanged.Invoke();
}

// Raises OnChanged once per call, even when no amount changed.
void ItemHotbar::Refresh() {
  Size();
  RefreshItemSlotInfos();
  OnChanged.Invoke();
}

void ItemHotbar::Use(int slot) {
  const ItemInfo& info = SlotInfo(slot);
  if (info.IsEmpty()) return;
  const ItemInfo used = info;  // the use may change the slot
  OnUse.Invoke(used);
}

void ItemHotbar::RefreshItemSlotInfos() {
  for (ItemInfo& info : infos_) {
    if (info.IsEmpty()) continue;
    const Inventory* inventory = inventory_.Get();
    // Without an inventory the count is 0, so every slot is emptied. Otherwise a slot that showed
    // 5 of an item now counted as 3 becomes 3 and keeps its collection and stack index.
    const int amount = inventory ? inventory->GetItemAmount(*info.item) : 0;
    info = amount > 0 ? ItemInfo(amount, info) : ItemInfo();
  }
}

void ItemHotbar::OnEnabled() {
  Size();
  Follow();
}

void ItemHotbar::OnDisabled() {
  follows_.Clear();
}

// Subscribes to each collection the inventory has at this moment, since a slot's item may lie in
// any of them.
void ItemHotbar::Follow() {
  follows_.Clear();
  Inventory* inventory = inventory_.Get();
  if (!inventory || !IsActiveAndEnabled()) return;
  for (const auto& collection : inventory->Collections())
    follows_ += collection->OnUpdate().Subscribe([this] { Refresh(); });
}

// ---- ItemHotbarView ----

void ItemHotbarView::Bind(ItemHotbar* hotbar) {
  hotbar_ = hotbar;
  Follow();
}

// Cells beyond the hotbar's slot count are drawn empty, because SlotInfo answers an index out of
// range with the empty information.
void ItemHotbarView::Draw() {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    ItemView* view = slots[i] ? slots[i]->view : nullptr;
    if (!view) continue;
    if (hotbar_) {
      view->SetValue(hotbar_->SlotInfo(static_cast<int>(i)));
    } else {
      view->Clear();
    }
  }
}

void ItemHotbarView::SlotClicked(int index) {
  if (hotbar_) hotbar_->Use(index);
}

bool ItemHotbarView::SlotDropped(int index, const ItemViewSlot& source) {
  if (!hotbar_ || source.Info().IsEmpty()) return false;
  // One of this view's own slots: the two change places.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Must be tested before SetItem, which would overwrite the target. With a sword in slot 1 and
    // a bow in slot 4, dragging 1 onto 4 swaps them; SetItem would lose the bow and leave slot 1
    // empty.
    if (slots[i] == &source) {
      hotbar_->Swap(static_cast<int>(i), index);
      return true;
    }
  }
  return hotbar_->SetItem(index, source.Info());
}

// ItemSlotsContainer keeps the default SlotDropped, which returns false, so a hotbar slot dropped
// on a container's cell is emptied too.
void ItemHotbarView::SlotDragEnded(int index, bool taken) {
  if (!taken && hotbar_) hotbar_->RemoveItem(index);
}

void ItemHotbarView::OnEnabled() {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i]) slots[i]->Bind(this, static_cast<int>(i));
  }
  Follow();
}

void ItemHotbarView::OnDisabled() {
  changed_.Reset();
}

void ItemHotbarView::Follow() {
  changed_.Reset();
  if (hotbar_ && IsActiveAndEnabled()) changed_ = hotbar_->OnChanged.Subscribe([this] { Draw(); });
  // Draws even when nothing was subscribed, so binding null clears the cells at once.
  Draw();
}

}  // namespace engine::inventory
