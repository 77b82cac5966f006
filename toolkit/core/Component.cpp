/*
 * Keeps the two ends of an ownership link in step: the owner's list and the component's FOwner
 * change together. Destruction runs down the tree, as a component deletes what it owns before it
 * leaves its own owner's list.
 */
#include "toolkit/core/Component.h"

#include <algorithm>

namespace tk {

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    SetState(TComponentStateFlag::csDestroying, true);
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* component)
{
    component->FOwner = this;
    FComponents.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it != FComponents.end()) {
        FComponents.erase(it);
        component->FOwner = nullptr;
    }
}

void TComponent::DestroyComponents()
{
    // Each destructor takes itself out of the list, so take the last one until none is left.
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        // Taking the component out first clears its FOwner, so its destructor skips the removal
        // and this list is not searched again.
        RemoveComponent(last);
        delete last;
    }
}

void TComponent::SetState(TComponentStateFlag f, bool value)
{
    if (value)
        FComponentState |= static_cast<unsigned>(f);
    else
        FComponentState &= ~static_cast<unsigned>(f);
}

}  // namespace tk
