#pragma once
// Components: an ownership tree in which an owner destroys what it owns, and notify events.

#include <functional>
#include <string>
#include <vector>

namespace tk {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// A notify event: a bound callable taking the sender. An unassigned event is empty.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Binds a member function to an object, the way a handler is attached to an event.
template <typename C>
TNotifyEvent Bind(C* object, void (C::*method)(TObject*))
{
    return [object, method](TObject* sender) { (object->*method)(sender); };
}

enum class TComponentStateFlag : unsigned {
    csLoading = 1u << 0,
    csDesigning = 1u << 1,
    csDestroying = 1u << 2
};

class TComponent : public TObject {
public:
    // A component created with an owner is destroyed with its owner.
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* GetOwner() const { return FOwner; }
    int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* GetComponent(int index) const { return FComponents[static_cast<std::size_t>(index)]; }

    std::string Name;

    bool IsDesigning() const { return HasState(TComponentStateFlag::csDesigning); }
    bool IsLoading() const { return HasState(TComponentStateFlag::csLoading); }
    bool IsDestroying() const { return HasState(TComponentStateFlag::csDestroying); }
    bool HasState(TComponentStateFlag f) const { return (FComponentState & static_cast<unsigned>(f)) != 0; }
    void SetDesigning(bool value) { SetState(TComponentStateFlag::csDesigning, value); }
    void SetLoading(bool value) { SetState(TComponentStateFlag::csLoading, value); }

    // Takes the component out of its owner's list without destroying it.
    void RemoveComponent(TComponent* component);
    void InsertComponent(TComponent* component);

protected:
    void SetState(TComponentStateFlag f, bool value);
    // Destroys the owned components, the last created first. Called by the destructor; a
    // subclass whose owned components need its own members may call it earlier.
    void DestroyComponents();

private:
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    unsigned FComponentState = 0;
};

}  // namespace tk
