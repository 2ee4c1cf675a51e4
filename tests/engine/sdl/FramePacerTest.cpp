#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/FramePacer.h"
#include "engine/backends/sdl/ShownFrame.h"
#include "engine/platform/Picture.h"

namespace tt {
namespace {

// A window's loop on a made-up clock: each frame works `work` seconds, its present waits for the next
// display refresh when `refresh` > 0 and `shown`, and sleeps end `oversleep` seconds after they were due (or
// before, when negative, as millisecond sleeps do). Answers the seconds from the first frame's start to the
// last one's.
struct Loop {
    FramePacer pacer;
    double work = 0.002, refresh = 0, oversleep = 0;
    bool shown = true;
    double now = 0;

    explicit Loop(bool vsync) : pacer(vsync) {}
    double Run(int frames) {
        double first = -1;
        for (int i = 0; i < frames; ++i) {
            double wait = pacer.Wait(now, shown && refresh > 0);
            if (wait > 0) now += std::max(0.0, wait + oversleep);
            pacer.Started(now);
            if (first < 0) first = now;
            now += work;
            if (shown && refresh > 0) now = std::ceil(now / refresh + 1e-9) * refresh;
        }
        return now - work - first;
    }
};

TEST(FramePacer, HoldsFramesToSixtyASecondWhateverTheSleepsDo) {
    struct Case {
        const char* name;
        bool vsync;
        double refresh;
        bool shown;
        double oversleep;
    };
    const Case cases[] = {
        {"no vsync", false, 0, true, 0},
        {"no vsync, sleeps a millisecond short", false, 0, true, -0.0009},
        {"no vsync, sleeps late", false, 0, true, 0.0004},
        {"vsync claimed, frames not shown", true, 1.0 / 60, false, -0.0005},
        {"vsync claimed, presents do not wait", true, 0, true, 0},
        {"vsync claimed, a display at 144", true, 1.0 / 144, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop loop(c.vsync);
        loop.refresh = c.refresh;
        loop.shown = c.shown;
        loop.oversleep = c.oversleep;
        loop.Run(FramePacer::kTrialFrames + 10);  // the display is watched first
        double seconds = loop.Run(601);
        EXPECT_NEAR(seconds, 10.0, 0.02) << "600 frames at 60 a second";
    }
}

TEST(FramePacer, BelievesAVsyncThatWaitsAndLeavesItsFramesAlone) {
    Loop loop(true);
    loop.refresh = 1.0 / 60;
    loop.Run(300);
    EXPECT_TRUE(loop.pacer.vsyncBelieved());
    EXPECT_EQ(loop.pacer.Wait(loop.now, true), 0.0);
    // A refresh the pacer would have to wait for a little: the display decides, not a sleep.
    loop.now += 0.001;
    EXPECT_EQ(loop.pacer.Wait(loop.now, true), 0.0);

    Loop fast(true);
    fast.refresh = 1.0 / 200;
    fast.Run(FramePacer::kTrialFrames + 5);
    EXPECT_FALSE(fast.pacer.vsyncBelieved()) << "presents 200 times a second do not wait for a 60 Hz frame";
}

TEST(FramePacer, ALateFrameStartsTheCountAfresh) {
    Loop loop(false);
    loop.Run(10);
    loop.now += 0.2;  // a frame that took a fifth of a second
    double start = loop.now;
    loop.Run(2);
    // The frame after it waits its whole period again rather than rushing to catch up.
    EXPECT_NEAR(loop.now - loop.work - start, FramePacer::kPeriod, 1e-9);
}

DrawList List(const Picture* picture, glm::vec2 at, const char* text) {
    DrawList list;
    DrawQuad q;
    q.picture = picture;
    q.corners[0] = at;
    q.corners[1] = at + glm::vec2(10, 0);
    q.corners[2] = at + glm::vec2(10, 10);
    q.corners[3] = at + glm::vec2(0, 10);
    list.AddQuad(q);
    DrawText t;
    t.text = text;
    list.AddText(t);
    return list;
}

TEST(FramePacer, AnUntouchedWindowRestsUntilTheNextTouch) {
    for (bool vsync : {false, true}) {
        SCOPED_TRACE(vsync ? "a vsync that waits" : "no vsync");
        Loop loop(vsync);
        loop.refresh = vsync ? 1.0 / 60 : 0;
        loop.Run(60 * int(FramePacer::kRestAfter));
        EXPECT_FALSE(loop.pacer.Resting(loop.now - 0.1))
            << "touched at the start, the first seconds play at 60";
        loop.Run(10);
        ASSERT_TRUE(loop.pacer.Resting(loop.now));
        EXPECT_NEAR(loop.Run(151), 10.0, 0.1) << "150 resting frames at 15 a second";

        // A touch while a resting frame waits: the next frame comes within a frame at 60, and 60 a second
        // from then on.
        double touch = loop.now + 0.01;
        loop.pacer.Touched(touch);
        EXPECT_LE(loop.pacer.Wait(touch, vsync), FramePacer::kPeriod - 0.01 + 1e-9);
        loop.now = touch;
        EXPECT_FALSE(loop.pacer.Resting(loop.now));
        EXPECT_NEAR(loop.Run(61), 1.0, 0.03) << "60 frames at 60 a second";
    }
}

TEST(ShownFrame, OnlyTheSameDrawingIsLeftUndrawnAndNeverForLong) {
    PicturePtr a = Picture::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>", "a");
    PicturePtr b = Picture::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>", "b");
    ShownFrame shown;
    DrawList list = List(a.get(), {1, 2}, "Tooth");
    EXPECT_FALSE(shown.Unchanged(list)) << "nothing is shown yet";
    shown.Shown(list);
    EXPECT_TRUE(shown.Unchanged(List(a.get(), {1, 2}, "Tooth")));

    DrawList tinted = list;
    tinted.items[0].quad.color.a = 0.5f;
    DrawList clipped = list;
    clipped.texts[0].clip = {true, 0, 0, 5, 5};
    DrawList longer = list;
    longer.AddQuad(list.items[0].quad);
    for (const DrawList& other :
         {List(a.get(), {1, 3}, "Tooth"), List(b.get(), {1, 2}, "Tooth"), List(a.get(), {1, 2}, "Town"),
          List(nullptr, {1, 2}, "Tooth"), tinted, clipped, longer})
        EXPECT_FALSE(shown.Unchanged(other));

    shown.Forget();
    EXPECT_FALSE(shown.Unchanged(list)) << "the window lost what it showed";
    shown.Shown(list);
    int undrawn = 0;
    while (undrawn < 1000 && shown.Unchanged(list)) ++undrawn;
    EXPECT_EQ(undrawn, ShownFrame::kMaxSkipped) << "then one is drawn all the same";
}

}  // namespace
}  // namespace tt
