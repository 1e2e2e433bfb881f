#include "bench/support/WindowSystemPing.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <set>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The windows are looked for again this often, and whenever a window of the
// root (a window, or a window manager's frame) is shown or goes.
constexpr long long kScanNs = 100'000'000;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

} // namespace

struct WindowSystemPing::X {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t protocols = 0, ping = 0, pid = 0;
    uint32_t ownPid = uint32_t(getpid());

    struct Sent {
        xcb_window_t window;
        long long at;
    };
    std::map<uint32_t, Sent> pending;   // by the serial in data32[1]
    std::vector<xcb_window_t> windows;  // pinged now
    uint32_t serial = 1;
    long long stoppedAt = 0;

    ~X()
    {
        if (c)
            xcb_disconnect(c);
    }

    // What the scan learns of one window.
    struct Seen {
        bool ours = false, hasPid = false, pingable = false, viewable = false;
    };

    // The process, protocols and map state of `list`, asked in one go.
    std::vector<Seen> look(const std::vector<xcb_window_t>& list)
    {
        std::vector<xcb_get_property_cookie_t> pids, protos;
        std::vector<xcb_get_window_attributes_cookie_t> attrs;
        for (xcb_window_t w : list) {
            pids.push_back(xcb_get_property(c, 0, w, pid, XCB_ATOM_CARDINAL, 0, 1));
            protos.push_back(xcb_get_property(c, 0, w, protocols, XCB_ATOM_ATOM, 0, 32));
            attrs.push_back(xcb_get_window_attributes(c, w));
        }
        std::vector<Seen> seen(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            if (xcb_get_property_reply_t* r = xcb_get_property_reply(c, pids[i], nullptr)) {
                if (r->format == 32 && xcb_get_property_value_length(r) >= 4) {
                    seen[i].hasPid = true;
                    seen[i].ours = *static_cast<const uint32_t*>(xcb_get_property_value(r)) == ownPid;
                }
                std::free(r);
            }
            if (xcb_get_property_reply_t* r = xcb_get_property_reply(c, protos[i], nullptr)) {
                if (r->format == 32) {
                    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
                    const int n = xcb_get_property_value_length(r) / 4;
                    seen[i].pingable = std::find(atoms, atoms + n, ping) != atoms + n;
                }
                std::free(r);
            }
            if (xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(c, attrs[i], nullptr)) {
                seen[i].viewable = r->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(r);
            }
        }
        return seen;
    }

    std::vector<xcb_window_t> children(xcb_window_t parent)
    {
        std::vector<xcb_window_t> out;
        if (xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr)) {
            const xcb_window_t* kids = xcb_query_tree_children(r);
            out.assign(kids, kids + xcb_query_tree_children_length(r));
            std::free(r);
        }
        return out;
    }

    // The visible top-level windows of this process that answer pings: the
    // root's children, or, under a window manager, the children of its
    // frames (a frame carries no process id).
    void scan()
    {
        std::vector<xcb_window_t> found, frames;
        const std::vector<xcb_window_t> top = children(root);
        const std::vector<Seen> seen = look(top);
        for (size_t i = 0; i < top.size(); ++i) {
            if (seen[i].ours && seen[i].pingable && seen[i].viewable)
                found.push_back(top[i]);
            else if (!seen[i].hasPid && seen[i].viewable)
                frames.push_back(top[i]);
        }
        for (xcb_window_t frame : frames) {
            const std::vector<xcb_window_t> inner = children(frame);
            const std::vector<Seen> innerSeen = look(inner);
            for (size_t i = 0; i < inner.size(); ++i)
                if (innerSeen[i].ours && innerSeen[i].pingable && innerSeen[i].viewable)
                    found.push_back(inner[i]);
        }
        windows = found;
        dropGone();
    }

    // Forgets the pings of windows that no longer exist: nobody will answer
    // them, and no person waits on them.
    void dropGone()
    {
        std::set<xcb_window_t> asked;
        for (const auto& [serial, sent] : pending)
            if (std::find(windows.begin(), windows.end(), sent.window) == windows.end())
                asked.insert(sent.window);
        for (xcb_window_t w : asked) {
            xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
            if (r) {
                std::free(r);
                continue;
            }
            forget(w);
        }
    }

    void forget(xcb_window_t w)
    {
        for (auto it = pending.begin(); it != pending.end();)
            it = it->second.window == w ? pending.erase(it) : std::next(it);
    }

    void sendPings(long long at)
    {
        for (xcb_window_t w : windows) {
            xcb_client_message_event_t e;
            std::memset(&e, 0, sizeof e);
            e.response_type = XCB_CLIENT_MESSAGE;
            e.format = 32;
            e.window = w;
            e.type = protocols;
            e.data.data32[0] = ping;
            e.data.data32[1] = serial;
            e.data.data32[2] = w;
            // No event mask: it goes to the client that made the window.
            xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
            pending[serial++] = Sent{w, at};
        }
        xcb_flush(c);
    }
};

WindowSystemPing::WindowSystemPing(int intervalMs) : m_interval(intervalMs)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto x = std::make_unique<X>();
    int screen = 0;
    x->c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(x->c))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x->c));
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return;
    x->root = it.data->root;
    x->protocols = atom(x->c, "WM_PROTOCOLS");
    x->ping = atom(x->c, "_NET_WM_PING");
    x->pid = atom(x->c, "_NET_WM_PID");
    if (!x->protocols || !x->ping || !x->pid)
        return;
    // The answers come to the root window, sent to whoever selected its
    // substructure's notices (as the window managers' convention says) or,
    // as Qt sends them, its structure's.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(x->c, xcb_change_window_attributes_checked(x->c, x->root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::free(error);
        return;
    }
    m_x = std::move(x);
}

WindowSystemPing::~WindowSystemPing()
{
    stop();
}

bool WindowSystemPing::available() const
{
    return m_x != nullptr;
}

void WindowSystemPing::start()
{
    stop();
    m_longestNs.store(0);
    m_sent.store(0);
    m_answers.store(0);
    m_windows.store(0);
    if (!m_x)
        return;
    m_stop.store(false);
    m_pinging.store(false);
    m_thread = std::thread([this] { run(); });
    // Back once the first pings are out, so that the caller's next step is
    // measured from its start (a second at most, should the X server lag).
    const long long until = nowNs() + 1'000'000'000LL;
    while (!m_pinging.load() && nowNs() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

void WindowSystemPing::stop()
{
    if (!m_thread.joinable())
        return;
    m_x->stoppedAt = nowNs();
    m_stop.store(true);
    m_thread.join();
}

void WindowSystemPing::run()
{
    X& x = *m_x;
    x.pending.clear();
    x.windows.clear();
    const long long interval = m_interval * 1'000'000LL;
    const auto noteWait = [this](long long waited) {
        long long longest = m_longestNs.load();
        while (waited > longest && !m_longestNs.compare_exchange_weak(longest, waited)) {
        }
    };
    long long nextScan = 0, nextPing = 0;
    const auto readAnswers = [&] {
        while (xcb_generic_event_t* e = xcb_poll_for_event(x.c)) {
            const long long at = nowNs();
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                const auto it = x.pending.find(m->data.data32[1]);
                if (m->type == x.protocols && m->data.data32[0] == x.ping && it != x.pending.end()
                    && it->second.window == m->data.data32[2]) {
                    noteWait(at - it->second.at);
                    x.pending.erase(it);
                    m_answers.fetch_add(1);
                }
            } else if (const int type = e->response_type & 0x7f; type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY
                                                                   || type == XCB_DESTROY_NOTIFY || type == XCB_REPARENT_NOTIFY) {
                // A window shown or gone: the windows are looked for again at once.
                nextScan = 0;
            } else if (e->response_type == 0) {
                // A ping sent to a window destroyed meanwhile.
                const auto* error = reinterpret_cast<const xcb_generic_error_t*>(e);
                if (error->error_code == XCB_WINDOW)
                    x.forget(error->resource_id);
            }
            std::free(e);
        }
    };
    while (!m_stop.load() && !xcb_connection_has_error(x.c)) {
        long long t = nowNs();
        if (t >= nextScan) {
            x.scan();
            m_windows.store(int(x.windows.size()));
            nextScan = t + kScanNs;
        }
        if (t >= nextPing) {
            x.sendPings(t);
            m_sent.fetch_add(int(x.windows.size()));
            m_pinging.store(true);
            // Every interval; after a lag, from now on.
            nextPing = nextPing + interval > t ? nextPing + interval : t + interval;
        }
        readAnswers();
        t = nowNs();
        const long long wait = std::max(0LL, std::min({nextScan, nextPing, t + interval}) - t);
        pollfd fd{xcb_get_file_descriptor(x.c), POLLIN, 0};
        poll(&fd, 1, int((wait + 999'999) / 1'000'000));
    }
    // The answers already here count as answered; the pings still waiting
    // count up to the stop, those of windows gone excepted.
    readAnswers();
    x.windows.clear();
    x.dropGone();
    readAnswers();
    for (const auto& [serial, sent] : x.pending)
        noteWait(x.stoppedAt - sent.at);
    x.pending.clear();
}
