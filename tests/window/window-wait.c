/* Waits for a window of the given title to be shown, looking at the X server's tree
   every millisecond from one connection: a timing taken with it is late by about a
   millisecond, where starting a search program every few milliseconds is late by
   several and takes the processor from what is timed.

   usage: window-wait TITLE SECONDS
   Exit status 0 once a viewable window whose WM_NAME or _NET_WM_NAME is TITLE exists,
   1 when none shows within SECONDS (or there is no display). */
#include <X11/Xlib.h>
#include <X11/Xatom.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1e9;
}

/* The property's bytes are the title, whatever its type (a program may store a title
   as UTF8_STRING under WM_NAME, as this one does). */
static int propertyIs (Display* d, Window w, Atom property, const char* title)
{
    Atom type; int format; unsigned long count, after; unsigned char* value = NULL;
    int found = XGetWindowProperty (d, w, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &value) == Success
                  && value != NULL && format == 8 && strlen (title) == count && memcmp (value, title, count) == 0;

    if (value != NULL)
        XFree (value);

    return found;
}

static int hasTitle (Display* d, Window w, const char* title, Atom netName)
{
    return propertyIs (d, w, XA_WM_NAME, title) || propertyIs (d, w, netName, title);
}

/* A viewable window of the title at w or below it (a window manager frames the
   windows it manages). */
static int shown (Display* d, Window w, const char* title, Atom netName, int depth)
{
    XWindowAttributes a;

    if (! XGetWindowAttributes (d, w, &a) || a.map_state != IsViewable)
        return 0;

    if (hasTitle (d, w, title, netName))
        return 1;

    Window root, parent, *children = NULL;
    unsigned int n = 0;
    int found = 0;

    if (depth < 3 && XQueryTree (d, w, &root, &parent, &children, &n))
        for (unsigned int i = 0; i < n && ! found; ++i)
            found = shown (d, children[i], title, netName, depth + 1);

    if (children != NULL)
        XFree (children);

    return found;
}

static int ignoreErrors (Display* d, XErrorEvent* e) { (void) d; (void) e; return 0; }

int main (int argc, char** argv)
{
    if (argc != 3) { fprintf (stderr, "usage: window-wait TITLE SECONDS\n"); return 2; }

    Display* d = XOpenDisplay (NULL);
    if (d == NULL) { fprintf (stderr, "window-wait: no display\n"); return 1; }

    /* A window may go between the listing and the look at it. */
    XSetErrorHandler (ignoreErrors);

    Atom netName = XInternAtom (d, "_NET_WM_NAME", False);
    double deadline = now() + atof (argv[2]);
    struct timespec pause = { 0, 1000 * 1000 };

    do
    {
        Window root, parent, *children = NULL;
        unsigned int n = 0;
        int found = 0;

        if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &n))
            for (unsigned int i = n; i > 0 && ! found; --i)     /* the newest on top */
                found = shown (d, children[i - 1], argv[1], netName, 0);

        if (children != NULL)
            XFree (children);

        if (found)
        {
            XCloseDisplay (d);
            return 0;
        }

        nanosleep (&pause, NULL);
    }
    while (now() < deadline);

    XCloseDisplay (d);
    return 1;
}
