/*
 * Turns the purchases and store JSON into linked game objects, and gathers the problems met on the
 * way into one list instead of stopping at the first. Small readers fetch one field each, note
 * what is wrong and hand back something usable, so that parsing can go on. Purchases are read
 * first, because products then look up their purchase by id in the dictionary filled by that pass.
 * The objects are owned through unique_ptr, while the dictionary and the categories hold plain
 * pointers to them. The list is thrown just before the content would be returned, so a caller gets
 * a complete result or none.
 */
#include "game/economy/economy_content.h"

#include <set>

#include "engine/content/content_issues.h"
#include "engine/content/content_json.h"
#include "engine/inventory/inventory_registry.h"
#include "game/world/loot.h"

namespace Keldara {

namespace {

using engine::ContentIssues;
using Json = nlohmann::json;

// Binds one file name to the shared issue list, so two readers, one per document, report into the
// same list under their own names. Both members are references: the list and the string must
// outlive the reader.
struct Reader {
  ContentIssues& issues;
  const std::string& file;

  // An absent key yields the fallback and is an issue only when that fallback is empty, which is
  // how a caller marks a key as required. A present but unknown name yields an empty optional, not
  // the fallback, so callers add value_or to have something to go on with.
  template <typename E>
  std::optional<E> Enum(const Json& object, const std::string& path, const char* key,
                        std::optional<E> fallback) {
    const auto it = object.find(key);
    if (it == object.end()) {
      if (!fallback) issues.Add(file, path, std::string("\"") + key + "\" is missing");
      return fallback;
    }
    // A value that is not a string ends up like an unknown name, so a number gets the same report
    // as a misspelt word.
    const auto value =
        it->is_string() ? engine::EnumFromName<E>(it->get<std::string>()) : std::optional<E>();
    if (!value) {
      // The message lists the accepted names, so a wrong limitation is answered with None, Count,
      // TimePeriod, Daily and DailyCount.
      std::string names;
      for (const auto& [v, name] : engine::EnumTable<E>::entries) {
        names += (names.empty() ? "" : ", ") + std::string(name);
      }
      issues.Add(file, path + "/" + key,
                 "expected one of " + names + ", got " + engine::DescribeJson(*it));
    }
    return value;
  }

  // A whole number from 0 up, or `fallback` when left out.
  int Count(const Json& object, const std::string& path, const char* key, int fallback,
            int min = 0) {
    const auto it = object.find(key);
    // The fallback is not compared with `min`, so callers must pass one that satisfies it.
    if (it == object.end()) return fallback;
    const auto n = issues.Number<int>(file, path + "/" + key, *it,
                                      "a whole number of at least " + std::to_string(min));
    // With a minimum of 1 and a fallback of 1, an amount of 0 is reported and then read as 1, so
    // the value handed on still meets the minimum.
    if (n && *n < min) {
      issues.Add(file, path + "/" + key,
                 "expected a whole number of at least " + std::to_string(min) + ", got " +
                     std::to_string(*n));
      return fallback;
    }
    return n.value_or(fallback);
  }

  // Also reads timePeriodSecLimit, so the only bound is 0 from below. A negative value is reported
  // and replaced by the fallback, which keeps running sums over weights from going down.
  float Weight(const Json& object, const std::string& path, const char* key, float fallback) {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    const auto n = issues.Number<float>(file, path + "/" + key, *it, "a number of at least 0");
    if (n && *n < 0) {
      issues.Add(file, path + "/" + key,
                 "expected a number of at least 0, got " + engine::DescribeJson(*it));
      return fallback;
    }
    return n.value_or(fallback);
  }

  // Gives an empty string on failure, so callers test empty() before looking the text up. A key
  // that is present but empty is an issue even when it is optional; such a key has to be left out
  // instead.
  std::string Text(const Json& object, const std::string& path, const char* key, bool required) {
    const auto it = object.find(key);
    if (it == object.end()) {
      if (required) issues.Add(file, path, std::string("\"") + key + "\" is missing");
      return {};
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
      issues.Add(file, path + "/" + key,
                 "expected a non-empty string, got " + engine::DescribeJson(*it));
      return {};
    }
    return it->get<std::string>();
  }

  // Callers leave or skip the element on false, so one malformed entry costs one issue and its
  // neighbours are still read.
  bool Object(const Json& value, const std::string& path, std::string_view what) {
    if (value.is_object()) return true;
    issues.Add(
        file, path,
        "expected " + std::string(what) + " (an object), got " + engine::DescribeJson(value));
    return false;
  }
  // True means the key is there and holds a list, so callers can use at() and index it without
  // checking again.
  bool Array(const Json& object, const std::string& path, const char* key) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_array()) return true;
    // A missing key is reported at the parent's path, since it has no place of its own in the
    // document; a value of the wrong type is reported at the key itself.
    issues.Add(file, it == object.end() ? path : path + "/" + key,
               it == object.end() ? std::string("\"") + key + "\" is missing"
                                  : "expected a list, got " + engine::DescribeJson(*it));
    return false;
  }
};

// The key is optional here; ReadPurchase decides from the reward type whether it was needed.
// Entries are kept in file order, and one without a known definition is skipped after its issue is
// noted.
void ReadItems(Reader& r, const Json& object, const std::string& path,
               const engine::inventory::InventoryRegistry& items, Purchase& purchase) {
  if (!object.contains("itemsRewad")) return;
  if (!r.Array(object, path, "itemsRewad")) return;
  const Json& list = object.at("itemsRewad");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = path + "/itemsRewad/" + std::to_string(i);
    if (!r.Object(list[i], at, "an item and its amount")) continue;
    r.issues.CheckKeys(r.file, at, list[i], {"definition", "amount"}, "an item reward");
    // Both fields are read before the name is tested, so a bad amount is reported even for an
    // entry that has no usable name.
    const std::string name = r.Text(list[i], at, "definition", true);
    const int amount = r.Count(list[i], at, "amount", 1, 1);
    if (name.empty()) continue;
    const auto* definition = items.FindDefinition(name);
    if (!definition) {
      r.issues.Add(r.file, at + "/definition", "no item definition \"" + name + "\"");
      continue;
    }
    // Stores the pointer found in the registry, so the content relies on the registry's
    // definitions staying where they are.
    purchase.itemsRewad.push_back({definition, amount});
  }
}

void ReadRandomCoins(Reader& r, const Json& object, const std::string& path, Purchase& purchase) {
  const auto it = object.find("randomCoinsReward");
  if (it == object.end()) return;
  const std::string at = path + "/randomCoinsReward";
  if (!r.Object(*it, at, "a random coins table")) return;
  r.issues.CheckKeys(r.file, at, *it, {"entries", "chanceWeight"}, "a random coins table");
  // The table's own weight is the share for winning no coins and defaults to 0, while an entry's
  // weight defaults to 1. Two entries with no weights given therefore get one half each.
  purchase.randomCoinsReward.chanceWeight = r.Weight(*it, at, "chanceWeight", 0);
  if (!r.Array(*it, at, "entries")) return;
  const Json& list = it->at("entries");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string entry = at + "/entries/" + std::to_string(i);
    if (!r.Object(list[i], entry, "an entry")) continue;
    r.issues.CheckKeys(r.file, entry, list[i], {"coins", "chanceWeight"}, "a random coins entry");
    // Braced values are evaluated left to right, so a problem with the coins is listed before one
    // with the weight.
    purchase.randomCoinsReward.entries.push_back(
        {r.Count(list[i], entry, "coins", 0), r.Weight(list[i], entry, "chanceWeight", 1)});
  }
}

// Returns an object even when the JSON value is not one, so Parse can still register the id and
// does not report the same purchase as missing too. A half-filled result goes no further, because
// the recorded issue makes Parse throw.
std::unique_ptr<Purchase> ReadPurchase(Reader& r, const std::string& name, const Json& object,
                                       const std::string& path,
                                       const engine::inventory::InventoryRegistry& items,
                                       const LootTables* loot) {
  auto purchase = std::make_unique<Purchase>();
  purchase->name = name;
  if (!r.Object(object, path, "a purchase")) return purchase;
  r.issues.CheckKeys(r.file, path, object,
                     {"priceType", "coinsPrice", "rewardType", "coinsReward", "randomCoinsReward",
                      "itemsRewad", "randomItemsReward"},
                     "a purchase");
  // Passing nullopt as the fallback makes priceType required. Free only stands in after a failure
  // so that the remaining keys can be read.
  purchase->priceType = r.Enum<PurchasePriceType>(object, path, "priceType", std::nullopt)
                            .value_or(PurchasePriceType::Free);
  purchase->coinsPrice = r.Count(object, path, "coinsPrice", 0);
  purchase->rewardType =
      r.Enum<PurchaseRewardType>(object, path, "rewardType", PurchaseRewardType::None)
          .value_or(PurchaseRewardType::None);
  purchase->coinsReward = r.Count(object, path, "coinsReward", 0);
  ReadRandomCoins(r, object, path, *purchase);
  ReadItems(r, object, path, items, *purchase);
  purchase->randomItemsTable = r.Text(object, path, "randomItemsReward", false);
  if (!purchase->randomItemsTable.empty()) {
    // Without loot tables no name can be found, so a purchase that names one is then an issue.
    purchase->randomItemsReward = loot ? loot->Find(purchase->randomItemsTable) : nullptr;
    if (!purchase->randomItemsReward) {
      r.issues.Add(r.file, path + "/randomItemsReward",
                   "no loot table \"" + purchase->randomItemsTable + "\"");
    }
  }
  // What the reward type gives must be configured.
  using R = PurchaseRewardType;
  const R type = purchase->rewardType;
  // Tests for the key and not for a filled vector, so a list whose entries all failed is not
  // reported a second time as missing.
  if ((type == R::Items || type == R::ItemsCoins) && !object.contains("itemsRewad"))
    r.issues.Add(r.file, path, "a reward of " + engine::EnumName(type) + " needs \"itemsRewad\"");
  if (type == R::RandomCoins && !object.contains("randomCoinsReward"))
    r.issues.Add(r.file, path, "a reward of RandomCoins needs \"randomCoinsReward\"");
  if (type == R::RandomItems && !object.contains("randomItemsReward"))
    r.issues.Add(r.file, path, "a reward of RandomItems needs \"randomItemsReward\"");
  // An absent price and a price of 0 both read as 0, so only contains can tell them apart: writing
  // 0 is accepted, leaving the key out is not.
  if (purchase->priceType == PurchasePriceType::Coins && !object.contains("coinsPrice"))
    r.issues.Add(r.file, path, "a price of Coins needs \"coinsPrice\"");
  return purchase;
}

}  // namespace

EconomyContent EconomyContent::Parse(const Json& purchases, const std::string& purchasesFile,
                                     const Json& store, const std::string& storeFile,
                                     const engine::inventory::InventoryRegistry& items,
                                     const LootTables* loot) {
  ContentIssues issues;
  // Local until the return, so a throw destroys it and leaves alone whatever content the caller
  // already holds.
  EconomyContent content;
  Reader p{issues, purchasesFile};
  if (p.Object(purchases, "", "the purchases")) {
    issues.CheckKeys(purchasesFile, "", purchases, {"purchases"}, "the purchases file");
    const auto it = purchases.find("purchases");
    if (it == purchases.end()) {
      issues.Add(purchasesFile, "", "\"purchases\" is missing");
    } else if (p.Object(*it, "/purchases", "purchases by id")) {
      for (const auto& [name, value] : it->items()) {
        const std::string path = "/purchases/" + name;
        const auto id = engine::EnumFromName<PurchaseId>(name);
        // None is a proper name of the enum but stands for no purchase, so it is refused like an
        // unknown one.
        if (!id || *id == PurchaseId::None) {
          issues.Add(purchasesFile, path, "no purchase id \"" + name + "\"");
          continue;
        }
        // The dictionary takes the raw pointer. It stays valid when purchases_ grows or the
        // content is moved, because only the unique_ptr moves and the Purchase stays at its
        // address.
        content.purchases_.push_back(ReadPurchase(p, name, value, path, items, loot));
        content.dictionary_[*id] = content.purchases_.back().get();
      }
      // Checks the other direction, from the enum to the file: a new PurchaseId without an entry
      // in the file makes the load fail.
      for (const auto& [id, name] : engine::EnumTable<PurchaseId>::entries) {
        if (id != PurchaseId::None && !content.dictionary_.count(id)) {
          issues.Add(purchasesFile, "/purchases",
                     "purchase \"" + std::string(name) + "\" is missing");
        }
      }
    }
  }

  // The store is read even when the purchases had problems, so one run reports on both documents.
  Reader s{issues, storeFile};
  std::set<std::string> productIds;
  std::set<std::string> categoryIds;
  if (s.Object(store, "", "the store") && s.Array(store, "", "categories")) {
    issues.CheckKeys(storeFile, "", store, {"categories"}, "the store file");
    const Json& list = store.at("categories");
    for (std::size_t c = 0; c < list.size(); ++c) {
      const std::string at = "/categories/" + std::to_string(c);
      if (!s.Object(list[c], at, "a category")) continue;
      issues.CheckKeys(storeFile, at, list[c], {"id", "nameKey", "icon", "products"}, "a category");
      StoreCategory category{s.Text(list[c], at, "id", true),
                             s.Text(list[c], at, "nameKey", true),
                             s.Text(list[c], at, "icon", false),
                             {}};
      // An empty id has already been reported by Text, so only real ids are compared. The second
      // part of insert's result is false when the id was there before.
      if (!category.id.empty() && !categoryIds.insert(category.id).second)
        issues.Add(storeFile, at + "/id", "category \"" + category.id + "\" is given twice");
      // A category without a list is not kept, but its id is already in categoryIds, so the check
      // for needed categories below does not report it as missing as well.
      if (!s.Array(list[c], at, "products")) continue;
      const Json& products = list[c].at("products");
      for (std::size_t i = 0; i < products.size(); ++i) {
        const std::string pat = at + "/products/" + std::to_string(i);
        const Json& o = products[i];
        if (!s.Object(o, pat, "a product")) continue;
        issues.CheckKeys(storeFile, pat, o,
                         {"id", "nameKey", "descriptionKey", "icon", "purchase", "limitation",
                          "timePeriodSecLimit", "countLimit"},
                         "a product");
        auto product = std::make_unique<StoreProduct>();
        product->id = s.Text(o, pat, "id", true);
        product->nameKey = s.Text(o, pat, "nameKey", true);
        product->descriptionKey = s.Text(o, pat, "descriptionKey", false);
        product->icon = s.Text(o, pat, "icon", false);
        product->limitation =
            s.Enum<ProductLimitation>(o, pat, "limitation", ProductLimitation::None)
                .value_or(ProductLimitation::None);
        product->timePeriodSecLimit = s.Weight(o, pat, "timePeriodSecLimit", 0);
        // For the two counted limitations an omitted countLimit means 1 and a written 0 is an
        // issue. For the others it defaults to 0, and 0 is accepted.
        const bool counted = product->limitation == ProductLimitation::Count ||
                             product->limitation == ProductLimitation::DailyCount;
        product->countLimit = s.Count(o, pat, "countLimit", counted ? 1 : 0, counted ? 1 : 0);
        if (product->limitation == ProductLimitation::TimePeriod &&
            !o.contains("timePeriodSecLimit"))
          issues.Add(storeFile, pat, "a limitation of TimePeriod needs \"timePeriodSecLimit\"");
        // The set lives outside the category loop, so a product id has to be unique across the
        // whole store and not just within its category.
        if (!product->id.empty() && !productIds.insert(product->id).second)
          issues.Add(storeFile, pat + "/id", "product \"" + product->id + "\" is given twice");
        const std::string purchase = s.Text(o, pat, "purchase", true);
        if (!purchase.empty()) {
          const auto id = engine::EnumFromName<PurchaseId>(purchase);
          // An unknown name and a known id without an entry both end up as end(), so one message
          // covers the two cases.
          const auto found = id ? content.dictionary_.find(*id) : content.dictionary_.end();
          if (found == content.dictionary_.end()) {
            issues.Add(storeFile, pat + "/purchase",
                       "no purchase \"" + purchase + "\" in " + purchasesFile);
          } else {
            product->purchase = found->second;
          }
        }
        // The raw pointer has to be taken before the next line moves the unique_ptr away and
        // leaves `product` null.
        category.products.push_back(product.get());
        content.products_.push_back(std::move(product));
      }
      content.categories_.push_back(std::move(category));
    }
    // The load insists on these two categories, whatever others the file lists.
    for (const char* needed : {"Best", "Coins"}) {
      if (!categoryIds.count(needed)) {
        issues.Add(storeFile, "/categories",
                   std::string("the category \"") + needed + "\" is missing");
      }
    }
  }
  // Has to follow both documents so that their problems are thrown together. Past this line each
  // product has its purchase set, since a missing or unknown one was recorded as an issue.
  issues.ThrowIfAny();
  return content;
}

EconomyContent EconomyContent::Load(const std::filesystem::path& contentDir,
                                    const engine::inventory::InventoryRegistry& items,
                                    const LootTables* loot) {
  const Json purchases = engine::ReadContentJson(contentDir / kPurchasesFile, kPurchasesFile);
  const Json store = engine::ReadContentJson(contentDir / kStoreFile, kStoreFile);
  // The short relative names are passed on, so errors show these and not the full path of the
  // content folder.
  return Parse(purchases, kPurchasesFile, store, kStoreFile, items, loot);
}

}  // namespace Keldara
