#pragma once
// NodeRef<T>: an owning hold on a browser node through its object count
// (CmObject::incrementRefCount / decrementRefCount), the count that lists,
// the window's tree and creators use. CmRef would hold the node's interface
// count instead, which belongs to interface users (a query and its
// release). Released on every path.
//
//     NodeRef<FolderNode> made = NodeRef<FolderNode>::adopt(new FolderNode(parent, path));
//     NodeRef<BrowserNode> kept = NodeRef<BrowserNode>::retain(list.at(0));

#include <utility>

template<class T>
class NodeRef
{
public:
    NodeRef() = default;
    NodeRef(const NodeRef& other) : node(other.node) { hold(); }
    NodeRef(NodeRef&& other) noexcept : node(std::exchange(other.node, nullptr)) {}
    ~NodeRef() { drop(); }
    NodeRef& operator=(NodeRef other) noexcept
    {
        std::swap(node, other.node);
        return *this;
    }

    // Takes over the caller's count (a new node, a factory's result).
    static NodeRef adopt(T* node)
    {
        NodeRef ref;
        ref.node = node;
        return ref;
    }
    // Adds a count of its own.
    static NodeRef retain(T* node)
    {
        NodeRef ref;
        ref.node = node;
        ref.hold();
        return ref;
    }

    T* get() const { return node; }
    T* operator->() const { return node; }
    T& operator*() const { return *node; }
    explicit operator bool() const { return node != nullptr; }
    // Gives the count to the caller.
    [[nodiscard]] T* detach() { return std::exchange(node, nullptr); }

private:
    void hold()
    {
        if (node)
            node->incrementRefCount();
    }
    void drop()
    {
        if (T* held = std::exchange(node, nullptr))
            held->decrementRefCount();
    }

    T* node = nullptr;
};
