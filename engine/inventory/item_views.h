#pragma once
// Item views: the cells of the interface that show items.
//
// An item view shows one item information through the modules it is made of, in order: the
// framework's icon and amount, and whatever a game adds (bars, marks, highlights). A slots
// container draws one collection of an inventory into its cells, stack i in cell i, and
// redraws when the collection changes. The hotbar is a row of slots that point at items of an
// inventory wherever they lie (it holds no collection of its own); its view draws it.
//
// Cells take the pointer: a tap goes to the cell's owner (a selection in a container, a use
// on the hotbar); a drag carries the cell's icon under the pointer, and a drop on another cell
// hands that cell's owner the information dragged (a hotbar slot takes it). Drawing only
// writes into what the cells already hold, so a warmed-up view redraws without the heap.

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/inventory/item_info.h"
#include "engine/ui/pointer.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace engine::inventory {

class Inventory;
class ItemCollection;

// One thing an item view shows of its item.
class ItemViewModule : public Component {
 public:
  // Shows the information; an empty one (no item, or none of it) clears the module.
  virtual void SetValue(const ItemInfo& info) = 0;
  virtual void Clear() = 0;
  virtual void Select(bool /*selected*/) {}
};

// A cell's view: hands its information to each of its modules.
class ItemView : public Component {
 public:
  std::vector<ItemViewModule*> modules;

  void SetValue(const ItemInfo& info);
  void Clear();
  void Select(bool selected);
  const ItemInfo& Info() const { return info_; }
  bool IsSelected() const { return selected_; }

 private:
  ItemInfo info_;
  bool selected_ = false;
};

// The item's icon: the sprite (or string) attribute `iconAttribute` on the image, whose object
// is switched off while there is no item or no icon.
class ItemIconView : public ItemViewModule {
 public:
  ui::Image* image = nullptr;
  std::string iconAttribute = "Icon";

  void SetValue(const ItemInfo& info) override;
  void Clear() override;
};

// The amount, written only from `minShown` on (a single sword shows no "1").
class ItemAmountView : public ItemViewModule {
 public:
  ui::Text* text = nullptr;
  int minShown = 2;

  void SetValue(const ItemInfo& info) override;
  void Clear() override;
};

class ItemViewSlot;

// An inventory held by a view: it reads as none once the scene object it belongs to is gone
// (a body's loot taken back to its pool).
class HeldInventory {
 public:
  void Set(Inventory* inventory);
  Inventory* Get() const;

 private:
  Inventory* inventory_ = nullptr;
  Ref<GameObject> owner_;
  bool onObject_ = false;
};

// What a cell's input reaches: the container or hotbar view that owns the cell.
class ItemViewSlotOwner {
 public:
  virtual ~ItemViewSlotOwner() = default;
  virtual void SlotClicked(int index) = 0;
  // A drag from `source` (a cell of any owner) was released over cell `index`; true when the
  // owner took what it carried.
  virtual bool SlotDropped(int /*index*/, const ItemViewSlot& /*source*/) { return false; }
  // A drag from cell `index` ended; `taken` when a cell's owner took it.
  virtual void SlotDragEnded(int /*index*/, bool /*taken*/) {}
};

// The pointer input of a cell. While a drag lasts, `dragImage` (an image drawn on top, kept
// switched off otherwise) shows the dragged icon under the pointer.
class ItemViewSlot : public Component,
                     public ui::ClickHandler,
                     public ui::DragStartHandler,
                     public ui::DragHandler,
                     public ui::DragEndHandler,
                     public ui::DropHandler {
 public:
  ItemView* view = nullptr;
  ui::Image* iconImage = nullptr;
  ui::Image* dragImage = nullptr;

  // Set by the owner when it takes the cell.
  void Bind(ItemViewSlotOwner* owner, int index);
  int Index() const { return index_; }
  const ItemInfo& Info() const;
  bool IsDragging() const { return dragging_; }

  void HandleClick(const ui::PointerEvent& event) override;
  void HandleDragStart(const ui::PointerEvent& event) override;
  void HandleDrag(const ui::PointerEvent& event) override;
  void HandleDragEnd(const ui::PointerEvent& event) override;
  void HandleDrop(const ui::PointerEvent& event) override;

 protected:
  void OnDisabled() override;

 private:
  void EndDrag();

  ItemViewSlotOwner* owner_ = nullptr;
  int index_ = -1;
  bool dragging_ = false;
  bool taken_ = false;
};

// Draws one collection of an inventory into its cells and keeps them up to date while it is
// switched on. A tap selects a cell (again: deselects it) and raises OnItemSelected with what
// the cell shows (an empty information for an empty cell or a deselection).
class ItemSlotsContainer : public Component, public ItemViewSlotOwner {
 public:
  std::string collectionName = "Default";
  std::vector<ItemViewSlot*> slots;

  void SetInventory(Inventory* inventory);
  Inventory* GetInventory() const { return inventory_.Get(); }
  ItemCollection* GetCollection() const;
  void Draw();

  // -1: none.
  void Select(int index);
  int SelectedIndex() const { return selected_; }
  Event<const ItemInfo&> OnItemSelected;

  void SlotClicked(int index) override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Follow();

  HeldInventory inventory_;
  int selected_ = -1;
  Subscription update_;
};

// The hotbar: `slotCount` slots that point at items of an inventory. A slot keeps its item
// information and is refreshed after every change of the inventory while the hotbar is
// switched on; an item sits in one slot at a time.
class ItemHotbar : public Component {
 public:
  int slotCount = 8;

  void SetInventory(Inventory* inventory);
  Inventory* GetInventory() const { return inventory_.Get(); }
  int SlotCount() const { return static_cast<int>(infos_.size()); }
  // Empty for an empty slot or one out of range.
  const ItemInfo& SlotInfo(int slot) const;
  // Puts the item in the slot (leaving any other slot that showed the very item); an empty
  // information empties it. False for a slot out of range or an item of another inventory.
  bool SetItem(int slot, const ItemInfo& info);
  void RemoveItem(int slot) { SetItem(slot, {}); }
  void Swap(int a, int b);
  // Brings the slots up to date with the inventory and raises OnChanged.
  void Refresh();
  // A tap on the slot: OnUse with its information, when it shows an item.
  void Use(int slot);

  // After every change of a slot.
  Event<> OnChanged;
  Event<const ItemInfo&> OnUse;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  // The framework's refresh: a slot keeps its item information with the amount the whole
  // inventory now holds of the item, and is emptied at none.
  virtual void RefreshItemSlotInfos();
  std::vector<ItemInfo>& SlotInfos() { return infos_; }

 private:
  void Size();
  void Follow();

  std::vector<ItemInfo> infos_;
  HeldInventory inventory_;
  Subscriptions follows_;
};

// Draws a hotbar into its cells: a tap uses the slot, a drop puts the dragged item in it (a
// drag between two of its slots swaps them), and a slot dragged off the hotbar is emptied.
class ItemHotbarView : public Component, public ItemViewSlotOwner {
 public:
  std::vector<ItemViewSlot*> slots;

  void Bind(ItemHotbar* hotbar);
  ItemHotbar* Hotbar() const { return hotbar_; }
  void Draw();

  void SlotClicked(int index) override;
  bool SlotDropped(int index, const ItemViewSlot& source) override;
  void SlotDragEnded(int index, bool taken) override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Follow();

  ItemHotbar* hotbar_ = nullptr;
  Subscription changed_;
};

}  // namespace engine::inventory
