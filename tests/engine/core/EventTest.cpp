/*
 * Checks the order in which an Event calls its listeners and what happens when listeners change
 * the event, call it again or throw while it runs. Listeners append a letter to a shared trace, so
 * one string shows who ran and when. The rule behind most cases is that an Invoke works with the
 * listeners present when it began; additions and removals count from the next Invoke, nested ones
 * included.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace Engine::Core {
namespace {

// Event plus a trace of which listener ran, in order.
struct Recorder {
    Event event;
    std::string trace;

    Event::ListenerId Add(char name) {
        // The listener keeps a pointer to this Recorder, so the Recorder must stay where it is for
        // as long as the event may be invoked.
        return event.AddListener([this, name] { trace += name; });
    }
};

// Inheriting from Recorder gives each test a fresh event and trace, with Add at hand.
struct EventTest : testing::Test, Recorder {};

TEST_F(EventTest, CallsListenersInAddOrderUntilRemoved) {
    const Event::ListenerId a = Add('a');
    const Event::ListenerId b = Add('b');
    Add('c');
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(event.ListenerCount(), 3u);
    event.Invoke();
    EXPECT_TRUE(event.RemoveListener(b));
    EXPECT_FALSE(event.RemoveListener(b));
    EXPECT_FALSE(event.RemoveListener(0));
    EXPECT_FALSE(event.RemoveListener(999));
    event.Invoke();
    event.RemoveAllListeners();
    event.Invoke();
    // The three Invokes contribute "abc", "ac" and nothing.
    EXPECT_EQ(trace, "abcac");
    EXPECT_EQ(event.ListenerCount(), 0u);
    EXPECT_FALSE(event.RemoveListener(a));
}

TEST_F(EventTest, InvokeWithoutListenersDoesNothing) {
    event.Invoke();
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST_F(EventTest, ChangesDuringInvokeTakeEffectNextTime) {
    struct Case {
        const char* Name;
        // A plain function pointer, so the setup lambdas cannot capture; they reach the event
        // through the Recorder passed in.
        void (*Setup)(Recorder&); // adds listeners, some of which change the event
        const char* Expected;         // trace after two Invokes, separated by '|'
    };
    const Case cases[] = {
        {"listener adds another",
         [](Recorder& f) {
             f.event.AddListener([&f] {
                 f.trace += 'a';
                 f.Add('n');
             });
         },
         "a|an"},
        {"listener removes itself",
         [](Recorder& f) {
             // The id is known only after AddListener returns, when the lambda already exists.
             // Sharing it through a pointer lets the lambda read the value filled in later.
             auto id = std::make_shared<Event::ListenerId>();
             *id = f.event.AddListener([&f, id] {
                 f.trace += 'a';
                 f.event.RemoveListener(*id);
             });
             f.Add('b');
         },
         "ab|b"},
        {"listener removes a later one, which still runs this time",
         [](Recorder& f) {
             f.event.AddListener([&f] {
                 f.trace += 'a';
                 // Ids count up from 1 in the order of adding, so 2 is b, added just after this
                 // listener.
                 f.event.RemoveListener(2);
             });
             f.Add('b');
             f.Add('c');
         },
         "abc|ac"},
        {"listener removes all and adds one",
         [](Recorder& f) {
             f.event.AddListener([&f] {
                 f.trace += 'a';
                 f.event.RemoveAllListeners();
                 f.Add('n');
             });
             f.Add('b');
         },
         "ab|n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder f;
        c.Setup(f);
        f.event.Invoke();
        f.trace += '|';
        f.event.Invoke();
        EXPECT_EQ(f.trace, c.Expected);
    }
}

TEST_F(EventTest, NestedInvokeSeesChangesMadeBeforeItBegan) {
    bool nested = false;
    event.AddListener([&] {
        trace += 'a';
        // The listener is called again by its own Invoke below; without this return it would
        // recurse without end.
        if (nested) return;
        nested = true;
        event.RemoveListener(2); // b: gone for the nested Invoke, still due in the outer one
        Add('n');                // n: due in the nested Invoke, not in the outer one
        trace += '(';
        event.Invoke();
        trace += ')';
    });
    Add('b');
    event.Invoke();
    EXPECT_EQ(trace, "a(an)b");
    EXPECT_EQ(event.ListenerCount(), 2u);
}

TEST_F(EventTest, ManyAdditionsDuringInvokeDoNotDisturbTheRunningListener) {
    // Growing the listener list while a listener runs must not move that listener's state.
    std::string captured = "payload";
    // The string is captured by value and so lives inside the stored listener. It is read after
    // the 1000 additions, when a moved or freed listener would show; the new ones wait for the
    // next Invoke.
    event.AddListener([this, captured] {
        for (int i = 0; i < 1000; ++i) Add('x');
        trace += captured;
    });
    event.Invoke();
    EXPECT_EQ(trace, "payload");
    EXPECT_EQ(event.ListenerCount(), 1001u);
}

TEST_F(EventTest, ThrowingListenerLeavesTheEventUsable) {
    event.AddListener([this] {
        trace += 'a';
        event.RemoveListener(1);
        throw std::runtime_error("boom");
    });
    Add('b');
    // The exception leaves Invoke before b is reached, so the first trace is "a". The removal made
    // before the throw still holds, and the second Invoke runs b alone.
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    event.Invoke();
    EXPECT_EQ(trace, "ab");
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST_F(EventTest, EmptyFunctionIsRefusedWithAnError) {
    ScopedLogCapture capture;
    // 0 is the id that no listener gets, so it can signal refusal. Had the empty function been
    // stored, calling it would throw std::bad_function_call.
    EXPECT_EQ(event.AddListener(std::function<void()>{}), 0u);
    EXPECT_EQ(event.ListenerCount(), 0u);
    event.Invoke();
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

} // namespace
} // namespace Engine::Core
