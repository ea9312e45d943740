/* Splits the X server's screen into RandR monitors, as a desktop with two screens
 * has them (Xvfb has one output and no way to add one):
 *   xrandr-monitors WxH+X+Y [WxH+X+Y ...] [-- command args...]
 * The first monitor takes the screen's output and is the primary one; the others
 * are outputless. With a command, it runs that with the monitors in place and
 * returns its exit status: the helper stays connected meanwhile, since an X server
 * with no client left resets and forgets them (as without a window manager). */
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <fcntl.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s WxH+X+Y [WxH+X+Y ...] [-- command args...]\n", argv[0]);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(NULL, &screenNumber);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "xrandr-monitors: no X server\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;

    xcb_randr_query_version_reply_t* version
        = xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), NULL);
    if (!version || version->major_version < 1
        || (version->major_version == 1 && version->minor_version < 5)) {
        fprintf(stderr, "xrandr-monitors: the server has no RandR 1.5\n");
        return 1;
    }
    free(version);

    xcb_randr_get_screen_resources_current_reply_t* resources
        = xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, root), NULL);
    if (!resources || xcb_randr_get_screen_resources_current_outputs_length(resources) < 1) {
        fprintf(stderr, "xrandr-monitors: the screen has no output\n");
        return 1;
    }
    const xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources)[0];
    free(resources);

    int monitors = 1;
    while (monitors < argc && strcmp(argv[monitors], "--") != 0)
        ++monitors;
    char** command = monitors + 1 < argc ? argv + monitors + 1 : NULL;

    int failed = 0;
    for (int i = 1; i < monitors; ++i) {
        int w, h, x, y;
        if (sscanf(argv[i], "%dx%d+%d+%d", &w, &h, &x, &y) != 4 || w <= 0 || h <= 0) {
            fprintf(stderr, "xrandr-monitors: bad geometry %s\n", argv[i]);
            return 2;
        }
        char name[32];
        snprintf(name, sizeof name, "MONITOR-%d", i - 1);
        xcb_intern_atom_reply_t* atom
            = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
        if (!atom) {
            fprintf(stderr, "xrandr-monitors: no atom for %s (%d)\n", name,
                    xcb_connection_has_error(c));
            return 1;
        }
        /* Sent by hand: the library's own call sends a monitor without outputs
         * with a wrong length, and the server drops the connection. */
        const int outputs = i == 1 ? 1 : 0;
        xcb_randr_monitor_info_t info;
        memset(&info, 0, sizeof info);
        info.name = atom->atom;
        info.primary = i == 1;
        info.nOutput = (uint16_t)outputs;
        info.x = (int16_t)x;
        info.y = (int16_t)y;
        info.width = (uint16_t)w;
        info.height = (uint16_t)h;
        /* 96 dpi, as tools/with-xserver starts the server. */
        info.width_in_millimeters = (uint32_t)(w * 254 / 960);
        info.height_in_millimeters = (uint32_t)(h * 254 / 960);
        free(atom);
        xcb_randr_set_monitor_request_t request;
        memset(&request, 0, sizeof request);
        request.window = root;
        struct iovec parts[5];
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof request;
        parts[3].iov_base = &info;
        parts[3].iov_len = sizeof info;
        parts[4].iov_base = (void*)&output;
        parts[4].iov_len = outputs * sizeof output;
        const xcb_protocol_request_t protocol = {3, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
        const xcb_void_cookie_t cookie
            = {xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &protocol)};
        xcb_generic_error_t* error = xcb_request_check(c, cookie);
        if (error) {
            fprintf(stderr, "xrandr-monitors: %s refused (error %d)\n", argv[i], error->error_code);
            free(error);
            failed = 1;
        }
    }
    if (failed || !command) {
        xcb_disconnect(c);
        return failed;
    }
    fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC);
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        execvp(command[0], command);
        perror(command[0]);
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 1;
    }
    xcb_disconnect(c);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
