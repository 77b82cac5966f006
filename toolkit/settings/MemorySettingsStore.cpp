/*
 * Keeps the keys as a tree of nodes, each owned by its parent under one nameless root, and walks
 * it from that root on every call. SplitKeyPath checks a path first, so a malformed one ends the
 * call before the tree is searched or changed. Testing, listing, reading and writing go through
 * FindAccessibleNode, while SetAccessDenied and GetValues use FindNode and so still reach a key
 * that refuses access.
 */
#include "toolkit/settings/MemorySettingsStore.h"

#include <algorithm>

namespace tk {

// The root exists from the start, so an empty path always finds a node; DeleteKey refuses that
// path, which keeps FRoot valid.
TMemorySettingsStore::TMemorySettingsStore() : FRoot(std::make_unique<TKeyNode>()) {}

TMemorySettingsStore::~TMemorySettingsStore() = default;

TMemorySettingsStore::TKeyNode* TMemorySettingsStore::FindChild(const TKeyNode& node, std::string_view name)
{
    const auto found = std::find_if(node.SubKeys.begin(), node.SubKeys.end(),
                                    [name](const auto& sub) { return SameName(sub->Name, name); });
    return found == node.SubKeys.end() ? nullptr : found->get();
}

TMemorySettingsStore::TKeyNode* TMemorySettingsStore::FindNode(std::string_view path) const
{
    const std::optional<std::vector<std::string_view>> names = SplitKeyPath(path);
    if (!names)
        return nullptr;
    TKeyNode* node = FRoot.get();
    for (std::string_view name : *names) {
        node = FindChild(*node, name);
        if (node == nullptr)
            return nullptr;
    }
    return node;
}

TMemorySettingsStore::TKeyNode* TMemorySettingsStore::FindAccessibleNode(std::string_view path) const
{
    // Only the last key's flag counts: a key below one that refuses access is still found.
    TKeyNode* node = FindNode(path);
    return (node != nullptr && !node->AccessDenied) ? node : nullptr;
}

bool TMemorySettingsStore::KeyExists(std::string_view path) const
{
    return FindAccessibleNode(path) != nullptr;
}

bool TMemorySettingsStore::CreateKey(std::string_view path)
{
    const std::optional<std::vector<std::string_view>> names = SplitKeyPath(path);
    if (!names)
        return false;
    // A read-only store still reports success for a key that is already there and accessible, as
    // nothing has to change.
    if (FReadOnly)
        return KeyExists(path);
    TKeyNode* node = FRoot.get();
    for (std::string_view name : *names) {
        if (TKeyNode* found = FindChild(*node, name)) {
            node = found;
            continue;
        }
        // With only "A" present, "A\\B\\C" steps into A, then adds B and C, each becoming the
        // parent of the next name.
        auto created = std::make_unique<TKeyNode>();
        created->Name = std::string(name);
        node->SubKeys.push_back(std::move(created));
        node = node->SubKeys.back().get();
    }
    // A node made here grants access, so this is false only for a key that was there before and
    // refuses it.
    return !node->AccessDenied;
}

bool TMemorySettingsStore::DeleteKey(std::string_view path)
{
    const std::optional<std::vector<std::string_view>> names = SplitKeyPath(path);
    if (FReadOnly || !names || names->empty())
        return false;
    // The parent may deny access; the key itself must not.
    TKeyNode* parent = FRoot.get();
    // Stops one name short: for "A\\B\\C" it visits A and B and leaves the parent at B. The empty
    // path was refused above, so names->back() exists.
    for (std::size_t i = 0; i + 1 < names->size() && parent != nullptr; ++i)
        parent = FindChild(*parent, (*names)[i]);
    TKeyNode* node = parent != nullptr ? FindChild(*parent, names->back()) : nullptr;
    if (node == nullptr || node->AccessDenied)
        return false;
    // Erasing the owning pointer destroys the node with its whole subtree, so a pointer that
    // GetValues gave out for any of these keys dangles afterwards.
    std::erase_if(parent->SubKeys, [node](const auto& sub) { return sub.get() == node; });
    return true;
}

std::optional<std::vector<std::string>> TMemorySettingsStore::GetKeyNames(std::string_view path) const
{
    const TKeyNode* node = FindAccessibleNode(path);
    if (node == nullptr)
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& sub : node->SubKeys)
        names.push_back(sub->Name);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NameLess(a, b); });
    return names;
}

bool TMemorySettingsStore::WriteValue(std::string_view path, std::string_view name, TRegDataType type,
                                      std::span<const std::uint8_t> data)
{
    TKeyNode* node = FindAccessibleNode(path);
    return !FReadOnly && node != nullptr && node->Values.Set(name, type, data);
}

std::optional<TRegValue> TMemorySettingsStore::ReadValue(std::string_view path, std::string_view name) const
{
    const TKeyNode* node = FindAccessibleNode(path);
    if (node == nullptr)
        return std::nullopt;
    const TRegValue* value = node->Values.Find(name);
    if (value == nullptr)
        return std::nullopt;
    return *value;
}

bool TMemorySettingsStore::SetAccessDenied(std::string_view path, bool denied)
{
    TKeyNode* node = FindNode(path);
    if (node == nullptr)
        return false;
    node->AccessDenied = denied;
    return true;
}

const TRegValueList* TMemorySettingsStore::GetValues(std::string_view path) const
{
    // The result points into the live node: later writes show through it, and it lasts until the
    // key or a parent is deleted.
    const TKeyNode* node = FindNode(path);
    return node == nullptr ? nullptr : &node->Values;
}

}  // namespace tk
