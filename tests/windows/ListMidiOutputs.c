/* list-midi-outputs-windows.exe: the MIDI outputs as winmm lists them to the Windows program, one a line,
   in the order that gives them their ids (1, 2, ...) in --outputid.

   It is also the smallest program that shows a fault of Wine 8.0: under Wine, once a MIDI device
   has been listed through Wine's ALSA driver, returning from main ends the process with a
   segmentation fault (exit code 139) instead of 0. Zentrix steps around it at its end
   (app/Main.cpp). The list is flushed before. */
#include <windows.h>
#include <mmsystem.h>
#include <stdio.h>

int main (void)
{
    const UINT count = midiOutGetNumDevs();

    for (UINT i = 0; i < count; ++i)
    {
        MIDIOUTCAPSA caps;

        if (midiOutGetDevCapsA (i, &caps, sizeof caps) == MMSYSERR_NOERROR)
            printf ("%s\n", caps.szPname);
    }

    fflush (stdout);
    return 0;
}
