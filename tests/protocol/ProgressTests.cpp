/*
 * These tests check ProgressClass's stored progress and status, and BrannicTime's wrapping
 * millisecond counter. Progress is kept as whole hundredths, with ties rounded to even. A change
 * message is sent only when the stored value or the status text really changes, and ChangeCounter
 * counts those messages once pumpFor has let them be handled. One test reads the status on one
 * thread while another thread writes it.
 */
#include <protocol/BrannicTime.h>
#include <protocol/ProgressClass.h>
#include <support/MessagePump.h>

#include <gtest/gtest.h>

struct RoundingRow { double fraction, stored; };

class ProgressRounding : public testing::TestWithParam<RoundingRow> {};

TEST_P (ProgressRounding, StoresWholeHundredthsTiesToEven)
{
    ProgressClass progress;
    progress.setProgress (GetParam().fraction);
    EXPECT_EQ (progress.getProgress(), GetParam().stored);   // exact: the panel tests for exactly 1.0
}

// Ties go to the even hundredth: 12.5 becomes 12 and 37.5 becomes 38. 163840/164658 is about
// 0.99503, which rounds to 1.0, while 163680/164658 is about 0.99406, which rounds to 0.99.
INSTANTIATE_TEST_SUITE_P (Table, ProgressRounding, testing::Values (
    RoundingRow { 0.125, 0.12 }, RoundingRow { 0.375, 0.38 }, RoundingRow { 0.995, 1.0 },
    RoundingRow { 0.0049, 0.0 }, RoundingRow { 1.0, 1.0 }, RoundingRow { 0.5, 0.5 },
    RoundingRow { 163849.0 / 164658.0, 1.0 }, RoundingRow { 163840.0 / 164658.0, 1.0 },
    RoundingRow { 163680.0 / 164658.0, 0.99 }));

TEST (Progress, SendsAChangeMessageOnlyWhenTheRoundedValueChanges)
{
    ProgressClass progress;
    ChangeCounter counter (progress);

    progress.setProgress (0.12);
    pumpFor (20);
    ASSERT_EQ (counter.calls, 1);

    // 0.1249 still rounds to 0.12, so the stored value is the same and no message is sent.
    progress.setProgress (0.1249);
    pumpFor (20);
    EXPECT_EQ (counter.calls, 1);
    EXPECT_EQ (progress.getProgress(), 0.12);

    progress.setProgress (0.1251);
    pumpFor (20);
    EXPECT_EQ (counter.calls, 2);
    EXPECT_EQ (progress.getProgress(), 0.13);
}

TEST (Progress, StatusChangesOnlyOnADifferentText)
{
    ProgressClass progress;
    ChangeCounter counter (progress);

    progress.setStatus ("Uploading firmware");
    pumpFor (20);
    ASSERT_EQ (counter.calls, 1);

    progress.setStatus ("Uploading firmware");
    pumpFor (20);
    EXPECT_EQ (counter.calls, 1);

    // A change of case alone counts as a different text.
    progress.setStatus ("uploading firmware");
    pumpFor (20);
    EXPECT_EQ (counter.calls, 2);
    EXPECT_EQ (progress.getStatus(), "uploading firmware");
}

TEST (Progress, StatusIsHandedOverWholeBetweenThreads)
{
    ProgressClass progress;
    const juce::String a ("Uploading firmware"), b ("Update completed");
    std::atomic<bool> stop { false };

    std::thread writer ([&]
    {
        for (int i = 0; ! stop; ++i)
            progress.setStatus ((i & 1) ? a : b);
    });

    for (int i = 0; i < 20000; ++i)
    {
        const auto s = progress.getStatus();
        // An empty status is allowed because the read can come before the first write.
        ASSERT_TRUE (s.isEmpty() || s == a || s == b) << s;
    }

    stop = true;
    writer.join();
    pumpFor (10);
}

TEST (BrannicTime, CountsAcrossTheCounterWrap)
{
    // From 4294967290, it takes 6 ms to reach the wrap and 10 more ms to reach 10.
    EXPECT_EQ (BrannicTime::millisecondsBetween (4294967290u, 10u), 16u);
    EXPECT_EQ (BrannicTime::millisecondsBetween (100u, 100u), 0u);

    const auto now = juce::Time::getMillisecondCounter();
    EXPECT_LE (BrannicTime::getMillisecondsSince (now), 1u);
}
