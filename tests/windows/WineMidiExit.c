/* The smallest program that shows Wine 8.0's crash at the end of a process that has listed MIDI
   devices through Wine's ALSA driver: under Wine with one MIDI output it ends with a segmentation
   fault (exit code 139) instead of 0. Zentrix steps around it at its end (app/Main.cpp). */
#include <windows.h>
#include <mmsystem.h>
#include <stdio.h>

int main (void)
{
    printf ("%u MIDI outputs\n", midiOutGetNumDevs());
    return 0;
}
