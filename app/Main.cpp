#include "Application.h"
#include "Platform.h"

// The framework's entry point, with each platform's steps before the framework starts and
// after it has ended (app/native/).
JUCE_CREATE_APPLICATION_DEFINE (Application)

extern "C" JUCE_MAIN_FUNCTION
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    Platform::beforeStart();
    const auto exitCode = juce::JUCEApplicationBase::main (JUCE_MAIN_FUNCTION_ARGS);
    Platform::afterEnd();
    return exitCode;
}
