/* Watches the pointer's cursor as the X server shows it (XFixes), to see a program's
   busy cursor from outside. Prints the current cursor's serial number and size at once,
   then a line each time the cursor changes, for the given number of seconds.

   usage: cursor-probe SECONDS
   Exit status 0, or 1 when the display or XFixes is missing. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main (int argc, char** argv)
{
    double seconds = argc > 1 ? atof (argv[1]) : 1.0;
    Display* d = XOpenDisplay (NULL);
    int event, error;

    if (d == NULL || ! XFixesQueryExtension (d, &event, &error))
        return 1;

    struct timespec start, now, pause = { 0, 10 * 1000 * 1000 };
    clock_gettime (CLOCK_MONOTONIC, &start);
    unsigned long last = 0;

    do
    {
        XFixesCursorImage* image = XFixesGetCursorImage (d);

        if (image != NULL && image->cursor_serial != last)
        {
            printf ("%lu %dx%d\n", image->cursor_serial, image->width, image->height);
            fflush (stdout);
            last = image->cursor_serial;
        }

        if (image != NULL)
            XFree (image);

        nanosleep (&pause, NULL);
        clock_gettime (CLOCK_MONOTONIC, &now);
    }
    while ((double) (now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9 < seconds);

    XCloseDisplay (d);
    return 0;
}
