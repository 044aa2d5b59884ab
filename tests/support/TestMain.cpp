#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Every test runs with the framework's GUI layer up, on the main thread as the message thread.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
