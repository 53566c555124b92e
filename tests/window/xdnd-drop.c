/* Drops files on a window through the X drag-and-drop protocol (version 3), as a file
   manager does: XdndEnter, XdndPosition, wait for XdndStatus, XdndDrop, serve the
   selection as text/uri-list, wait for XdndFinished.

   usage: xdnd-drop WINDOW ROOT_X ROOT_Y PATH...
   Exit status 0 when the target finished the drop, 1 otherwise. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

/* False lets the server create a name that does not exist yet, so callers need no check for a
   missing atom. */
static Atom atom (Display* d, const char* name) { return XInternAtom (d, name, False); }

static int isAware (Display* d, Window w)
{
    Atom type; int format; unsigned long n, after; unsigned char* data = NULL;
    /* A window without the property also gives Success, with no items, so n > 0 is what decides.
       Only the presence counts; the version stored there is not read. */
    int found = XGetWindowProperty (d, w, atom (d, "XdndAware"), 0, 1, False, AnyPropertyType,
                                    &type, &format, &n, &after, &data) == Success && n > 0;
    if (data) XFree (data);
    return found;
}

/* The window itself, or the first descendant that accepts drops. */
static Window findAware (Display* d, Window w)
{
    if (isAware (d, w)) return w;

    Window root, parent, *children = NULL; unsigned int n = 0;
    Window found = None;

    /* The search goes depth first and ends at the first hit, as found is then no longer None. If
       nothing in the tree accepts drops, None goes back to the caller. */
    if (XQueryTree (d, w, &root, &parent, &children, &n))
        for (unsigned int i = 0; i < n && found == None; ++i)
            found = findAware (d, children[i]);

    if (children) XFree (children);
    return found;
}

static void sendMessage (Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent e; memset (&e, 0, sizeof e);
    e.xclient.type = ClientMessage; e.xclient.display = d; e.xclient.window = target;
    /* Format 32 means five items held in C longs, even where a long has 64 bits. */
    e.xclient.message_type = type; e.xclient.format = 32;
    e.xclient.data.l[0] = l0; e.xclient.data.l[1] = l1; e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3; e.xclient.data.l[4] = l4;
    /* With an empty event mask the server delivers the event to the client that created the
       window. */
    XSendEvent (d, target, False, NoEventMask, &e);
    XFlush (d);
}

static double now (void) { struct timespec t; clock_gettime (CLOCK_MONOTONIC, &t); return t.tv_sec + t.tv_nsec / 1e9; }

/* Waits up to `seconds` for the next event. */
static int nextEvent (Display* d, XEvent* e, double deadline)
{
    /* deadline is a point in time on the clock of now(), so calls given the same deadline share
       one allowance. XPending comes before select because events already in Xlib's queue no longer
       make the connection readable. */
    while (! XPending (d))
    {
        double left = deadline - now();
        if (left <= 0) return 0;
        fd_set fds; FD_ZERO (&fds); FD_SET (ConnectionNumber (d), &fds);
        /* Splits the rest into whole seconds and microseconds: 2.25 seconds left becomes 2 and
           250000. */
        struct timeval tv = { (long) left, (long) ((left - (long) left) * 1e6) };
        select (ConnectionNumber (d) + 1, &fds, NULL, NULL, &tv);
    }
    XNextEvent (d, e);
    return 1;
}

/* Appends one line of the URI list to out, which must already hold a terminated string. size is
   that of the whole buffer; each strncat gets what is left of it, less one byte for the
   terminator. */
static void appendUri (char* out, size_t size, const char* path)
{
    char abs[4096];
    /* A file URI needs an absolute path. abs lives until the function returns, so path may point
       into it. */
    if (path[0] != '/' && realpath (path, abs) != NULL) path = abs;
    strncat (out, "file://", size - strlen (out) - 1);
    /* Bytes are read as unsigned so that those above 127 print as two hex digits: a space becomes
       %20, and a UTF-8 é becomes %C3%A9. */
    for (const unsigned char* p = (const unsigned char*) path; *p; ++p)
    {
        char piece[4];
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || strchr ("/-_.~", *p))
            snprintf (piece, sizeof piece, "%c", *p);
        else
            snprintf (piece, sizeof piece, "%%%02X", *p);
        strncat (out, piece, size - strlen (out) - 1);
    }
    strncat (out, "\r\n", size - strlen (out) - 1);
}

int main (int argc, char** argv)
{
    if (argc < 5) { fprintf (stderr, "usage: xdnd-drop WINDOW ROOT_X ROOT_Y PATH...\n"); return 2; }

    Display* d = XOpenDisplay (NULL);
    if (! d) { fprintf (stderr, "xdnd-drop: no display\n"); return 1; }

    /* Base 0 accepts the window id in decimal or, with 0x in front, in hexadecimal. */
    Window target = findAware (d, (Window) strtoul (argv[1], NULL, 0));
    if (target == None) { fprintf (stderr, "xdnd-drop: no XdndAware window\n"); return 1; }

    long x = atol (argv[2]), y = atol (argv[3]);
    /* Static storage starts zeroed, which gives appendUri the empty string it needs for its first
       call. */
    static char uris[65536];
    for (int i = 4; i < argc; ++i) appendUri (uris, sizeof uris, argv[i]);

    /* Never mapped: it exists to own the selection and to be the address for the target's replies. */
    Window source = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, 1, 1, 0, 0, 0);
    Atom uriList = atom (d, "text/uri-list"), selection = atom (d, "XdndSelection");
    /* Taken before the first message, so the data can be served whenever the target asks for it. */
    XSetSelectionOwner (d, selection, source, CurrentTime);

    /* The top byte of the second item carries version 3, its low bit stays 0 as there are no more
       than three types, and the list holds just text/uri-list. */
    sendMessage (d, target, atom (d, "XdndEnter"), (long) source, 3L << 24, (long) uriList, 0, 0);
    /* Both root coordinates share one item: 100 and 200 give 100 * 65536 + 200 = 6553800. The mask
       keeps a negative y from overwriting x. */
    sendMessage (d, target, atom (d, "XdndPosition"), (long) source, 0, (x << 16) | (y & 0xffff), CurrentTime,
                 (long) atom (d, "XdndActionCopy"));

    int dropped = 0;
    /* Ten seconds for the whole exchange, not for each event. */
    double deadline = now() + 10.0;
    XEvent e;

    while (nextEvent (d, &e, deadline))
    {
        /* dropped lets only the first status trigger the drop, as a target may send several. */
        if (e.type == ClientMessage && e.xclient.message_type == atom (d, "XdndStatus") && ! dropped)
        {
            dropped = 1;
            sendMessage (d, target, atom (d, "XdndDrop"), (long) source, 0, CurrentTime, 0, 0);
        }
        else if (e.type == SelectionRequest)
        {
            XSelectionRequestEvent* r = &e.xselectionrequest;
            XEvent reply; memset (&reply, 0, sizeof reply);
            reply.xselection.type = SelectionNotify; reply.xselection.display = d;
            reply.xselection.requestor = r->requestor; reply.xselection.selection = r->selection;
            reply.xselection.target = r->target; reply.xselection.time = r->time;
            /* None tells the requestor that the conversion was refused; it stays so for any target
               but the URI list. */
            reply.xselection.property = None;

            if (r->target == uriList)
            {
                /* Old clients may leave the property as None; the convention is then to use the
                   target's name. */
                Atom property = r->property != None ? r->property : r->target;
                /* The data has to be in place before the notification goes out, since that is the
                   requestor's cue to read it. */
                XChangeProperty (d, r->requestor, property, uriList, 8, PropModeReplace,
                                 (unsigned char*) uris, (int) strlen (uris));
                reply.xselection.property = property;
            }

            XSendEvent (d, r->requestor, False, NoEventMask, &reply);
            XFlush (d);
        }
        else if (e.type == ClientMessage && e.xclient.message_type == atom (d, "XdndFinished"))
        {
            XCloseDisplay (d);
            return 0;
        }
    }

    fprintf (stderr, "xdnd-drop: the drop was not finished in time\n");
    XCloseDisplay (d);
    return 1;
}
