// Counts heap allocations while tweens run: stepping in steady state must allocate nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "tests/tweens/TweenFixture.h"

namespace {
// Counting is switched on only around the measured loops, so allocations by setup and by the test
// framework stay out of the total.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// Uses malloc because calling new here would recurse. A request for zero bytes asks for one, since
// malloc(0) may return null, which would be mistaken for running out of memory.
void* CountedAlloc(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// These replace the global operators for the test program, so allocations made inside the engine
// are counted as well as those in this test.
void* operator new(std::size_t n) { return CountedAlloc(n); }
void* operator new[](std::size_t n) { return CountedAlloc(n); }
// The nothrow forms must report failure as null, so the exception from CountedAlloc is caught
// here; letting it leave a noexcept function would end the program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
// Memory comes from malloc, so each form of delete must hand it to free. The sized forms can
// ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace easel::test {
namespace {

using SteadyStateTest = TweenFixture;

TEST_F(SteadyStateTest, SteppingRunningTweensAndSequencesAllocatesNothing) {
    tweens.SetCapacity(400, 100);
    std::vector<Transform*> objects;
    for (int i = 0; i < 100; ++i) objects.push_back(&Make("o"));
    // The accessors index this vector by reference, so it is sized once and must not shrink while
    // the tweens run.
    std::vector<float> values(100, 0);
    int updates = 0;
    for (int i = 0; i < 100; ++i) {
        Transform& t = *objects[static_cast<std::size_t>(i)];
        tweens.Move(t, {1, 2, 3}, 10).SetEase(Ease::InOutCubic).OnUpdate([&updates] { ++updates; });
        tweens.LocalJump(t, {3, 0, 0}, 2, 2, 10);
        tweens.To(&t, [&values, i] { return values[static_cast<std::size_t>(i)]; },
                  [&values, i](float v) { values[static_cast<std::size_t>(i)] = v; }, 1.0f, 10)
            .SetEase(Ease::Flash);
        if (i % 2 == 0) {
            Sequence s = tweens.NewSequence();
            s.Append(tweens.Scale(t, 2, 5)).Join(tweens.LocalRotate(t, {0, 90, 0}, 5)).AppendInterval(1);
            s.AppendCallback([] {});
        }
    }
    tweens.Step(0.016f);  // first steps read start values
    // What the transform setters themselves allocate for the same calls (the tweens make one
    // position, one local position and, for half of the objects, a scale and a rotation call).
    g_allocations = 0;
    g_counting = true;
    // This pass measures the setters alone. If they allocated, the second check would fail too,
    // and this one tells which side is to blame.
    for (int step = 0; step < 100; ++step)
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Transform& t = *objects[i];
            t.SetPosition(t.position());
            t.SetLocalPosition(t.localPosition());
            if (i % 2 == 0) {
                t.SetLocalScale(t.localScale());
                t.SetLocalRotation(t.localRotation());
            }
        }
    g_counting = false;
    const long setterAllocations = g_allocations.load();
    g_allocations = 0;
    g_counting = true;
    // With the first step, 101 * 0.016 = 1.616 s pass, less than the shortest tween of 5 s.
    // Nothing ends, so updates reaches 101 for each of the 100 objects.
    for (int i = 0; i < 100; ++i) tweens.Step(0.016f);
    g_counting = false;
    EXPECT_EQ(setterAllocations, 0) << "moving a transform allocates";
    EXPECT_EQ(g_allocations.load(), 0) << "stepping the tweens allocates";
    EXPECT_EQ(updates, 101 * 100);
    // Three tweens run on each object. Each of the 50 sequences adds a scale, a rotation and its
    // callback, which counts as a tween; the interval does not.
    EXPECT_EQ(tweens.liveTweens(), 100 * 3 + 50 * 3);
}

TEST_F(SteadyStateTest, SteppingValueTweensAndSequencesAllocatesNothingAtAll) {
    tweens.SetCapacity(400, 100);
    std::vector<float> values(200, 0);
    int callbacks = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto get = [&values, i] { return values[i]; };
        auto set = [&values, i](float v) { values[i] = v; };
        // Even indices get a lone tween and odd ones a sequence, 100 of each. A null target keeps
        // transforms out of the measurement.
        if (i % 2 == 0) {
            tweens.To(nullptr, get, set, 1.0f, 10).SetEase(Ease::InOutSine);
        } else {
            Sequence s = tweens.NewSequence();
            s.Append(tweens.To(nullptr, get, set, 1.0f, 0.5f))
                .AppendCallback([&callbacks] { ++callbacks; })
                .Append(tweens.To(nullptr, get, set, 0.0f, 9).SetEase(Ease::Flash));
        }
    }
    tweens.Step(0.016f);
    g_allocations = 0;
    g_counting = true;
    // The callbacks lie at 0.5 s and the steps run from 0.016 to 1.616 s, so ending the first
    // tween, calling back and starting the second all happen while counting.
    for (int i = 0; i < 100; ++i) tweens.Step(0.016f);  // crosses the sequences' callbacks
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(callbacks, 100);
}

}  // namespace
}  // namespace easel::test
