/* rawmidi-capture DEVICE FILE: copies every byte that comes out of a rawmidi node (the kernel's
   virtual MIDI device) into FILE until it is stopped with SIGTERM or SIGINT. The input buffer is
   raised first: the kernel's 4 KiB default would cut a large SysEx event short. A device that
   goes away (the read fails with ENODEV) ends the capture like a stop. At the end it says how
   long the bytes took to arrive, from the first read to the last. */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <sound/asound.h>

static volatile sig_atomic_t stopping = 0;

static double nowMs (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

static void stop (int signal)
{
    (void) signal;
    stopping = 1;
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf (stderr, "usage: rawmidi-capture DEVICE FILE\n");
        return 2;
    }

    const int device = open (argv[1], O_RDONLY);

    if (device < 0)
    {
        fprintf (stderr, "rawmidi-capture: cannot open %s: %s\n", argv[1], strerror (errno));
        return 1;
    }

    struct snd_rawmidi_params params;
    memset (&params, 0, sizeof params);
    params.stream = SNDRV_RAWMIDI_STREAM_INPUT;
    params.buffer_size = 1 << 20;
    params.avail_min = 1;

    if (ioctl (device, SNDRV_RAWMIDI_IOCTL_PARAMS, &params) < 0)
    {
        fprintf (stderr, "rawmidi-capture: cannot raise the buffer: %s\n", strerror (errno));
        return 1;
    }

    FILE* out = fopen (argv[2], "wb");

    if (out == NULL)
    {
        fprintf (stderr, "rawmidi-capture: cannot write %s: %s\n", argv[2], strerror (errno));
        return 1;
    }

    struct sigaction action;
    memset (&action, 0, sizeof action);
    action.sa_handler = stop;
    sigaction (SIGTERM, &action, NULL);   /* no SA_RESTART: a signal ends a blocked read */
    sigaction (SIGINT, &action, NULL);

    fprintf (stderr, "rawmidi-capture: reading %s\n", argv[1]);
    unsigned char buffer[4096];
    double firstMs = 0.0, lastMs = 0.0;
    long long total = 0;

    while (! stopping)
    {
        const ssize_t got = read (device, buffer, sizeof buffer);

        if (got > 0)
        {
            lastMs = nowMs();

            if (total == 0)
                firstMs = lastMs;

            total += got;
            fwrite (buffer, 1, (size_t) got, out);
            fflush (out);
        }
        else if (got < 0 && errno == ENODEV)
        {
            fprintf (stderr, "rawmidi-capture: the device went away after %lld bytes\n", total);
            break;
        }
        else if (got < 0 && errno != EINTR)
        {
            fprintf (stderr, "rawmidi-capture: read failed: %s\n", strerror (errno));
            break;
        }
    }

    fclose (out);
    close (device);
    fprintf (stderr, "rawmidi-capture: %lld bytes, from the first read to the last %.0f ms\n", total, lastMs - firstMs);
    return 0;
}
