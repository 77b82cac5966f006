/*
 * Checks that components own and destroy one another in the right order, and that a notify event
 * reaches the method bound to it. Each Tracked component adds its name to a vector shared by its
 * whole tree when its destructor runs, so the tests read the order of destruction from that log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/Component.h"

using namespace tk;

namespace {

struct Tracked : TComponent {
    Tracked(TComponent* owner, std::string name, std::vector<std::string>& destroyed)
        : TComponent(owner), log(destroyed)
    {
        Name = std::move(name);
    }
    ~Tracked() override { log.push_back(Name); }
    std::vector<std::string>& log;
};

}  // namespace

TEST(Component, OwnerDestroysWhatItOwnsLastCreatedFirst)
{
    std::vector<std::string> log;
    auto* root = new Tracked(nullptr, "root", log);
    auto* a = new Tracked(root, "a", log);
    // a1 belongs to a, not to root, so root counts two components and a1 goes only when a does.
    new Tracked(a, "a1", log);
    new Tracked(root, "b", log);
    EXPECT_EQ(root->GetComponentCount(), 2);
    delete root;
    // A destructor's own body runs first, then its components go, the last created first.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "b", "a", "a1"}));
}

TEST(Component, DestroyedComponentLeavesItsOwner)
{
    std::vector<std::string> log;
    // log is declared before root because root's destructor still writes to it at the end of the
    // test.
    Tracked root(nullptr, "root", log);
    auto* a = new Tracked(&root, "a", log);
    new Tracked(&root, "b", log);
    delete a;
    ASSERT_EQ(root.GetComponentCount(), 1);
    EXPECT_EQ(root.GetComponent(0)->Name, "b");
}

TEST(Component, NotifyEventBindsMethodAndPassesSender)
{
    struct Listener {
        TObject* seen = nullptr;
        void Handle(TObject* sender) { seen = sender; }
    } listener;
    TNotifyEvent event = Bind(&listener, &Listener::Handle);
    TObject sender;
    event(&sender);
    EXPECT_EQ(listener.seen, &sender);
}
