// A stand-in for the ALSA sequencer, loaded with LD_PRELOAD in tests and in the demo on machines
// without a sound card. It implements the sequencer client calls the framework's Linux MIDI code
// makes and offers virtual devices configured by environment variables (see README.md).
// Every message that reaches an output device is appended to a capture file.

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    // Kernel clients below 16 belong to no sound card (as Midi Through does): programs that look
    // up the card of a card's client (Chromium, through udev) then find none missing here.
    constexpr int firstDeviceClient = 2;
    constexpr int ownClient = 128;

    struct Device
    {
        std::string name;
        bool isOutput = true;
        bool refusesToOpen = false;
        int client = 0;
    };

    std::vector<std::string> splitList (const char* text)
    {
        std::vector<std::string> items;

        if (text == nullptr)
            return items;

        std::string current;

        for (const char* p = text;; ++p)
        {
            if (*p == ',' || *p == '\0')
            {
                if (! current.empty())
                    items.push_back (current);

                current.clear();

                if (*p == '\0')
                    break;
            }
            else
            {
                current += *p;
            }
        }

        return items;
    }

    std::vector<unsigned char> parseHex (const char* text)
    {
        std::vector<unsigned char> bytes;

        if (text == nullptr)
            return bytes;

        for (const char* p = text; *p != '\0';)
        {
            char* end = nullptr;
            const auto value = std::strtoul (p, &end, 16);

            if (end == p)
            {
                ++p;
                continue;
            }

            bytes.push_back ((unsigned char) value);
            p = end;
        }

        return bytes;
    }

    // Appends to a capture come from several threads and processes' clients; one line at a time.
    std::mutex& captureMutex()
    {
        static std::mutex m;
        return m;
    }

    // Unplugged devices are gone for every client of the process, as a device is the same for all.
    // A re-plugged one is back at once at its client number, perhaps as another device, and the
    // connections made to it before are dead.
    struct Unplugs
    {
        std::mutex mutex;
        std::map<std::string, long long> received;   // bytes delivered to each output device
        std::set<std::string> gone;
        std::set<std::string> replugged;             // each device is re-plugged once at most
        std::set<std::string> leaving;               // to be unplugged after a delay
        std::map<int, int> plugging;                 // by client: how often it was plugged in again
        std::map<int, std::string> renamed;          // by client: the name of the device plugged in there
    };

    // Never destroyed: a delayed unplug's thread may still run while the process exits.
    Unplugs& unplugs()
    {
        static auto& u = *new Unplugs;
        return u;
    }

    bool isUnplugged (const Device& device)
    {
        auto& u = unplugs();
        const std::lock_guard<std::mutex> lock (u.mutex);
        return u.gone.count (device.name) != 0;
    }

    // The name the device at this client shows now: another one's, once that took its place.
    std::string currentName (const Device& device)
    {
        auto& u = unplugs();
        const std::lock_guard<std::mutex> lock (u.mutex);
        const auto renamed = u.renamed.find (device.client);
        return renamed != u.renamed.end() ? renamed->second : device.name;
    }

    // Which plugging-in of the device at this client a connection reaches: a connection made
    // before a re-plug reaches nothing after it.
    int pluggingOf (int client)
    {
        auto& u = unplugs();
        const std::lock_guard<std::mutex> lock (u.mutex);
        return u.plugging[client];
    }

    // Announces a device's departure to every listening client, as the System client's announce
    // port does (defined below, once the sequencer handle is).
    void announceExit (int client);

    // Whether a client opened now sees the later outputs: every client after the first one that
    // read the current configuration (the outputs, the later outputs and the capture file) does,
    // so a test in one process can start anew with a configuration of its own.
    bool seesLaterOutputs (const char* later)
    {
        static std::mutex mutex;
        static std::string seen;
        static int openings = 0;

        const auto text = [] (const char* name) { const char* v = std::getenv (name); return std::string (v != nullptr ? v : "-"); };
        const auto configuration = text ("ZENTRIX_VMIDI_OUTPUTS") + "\n" + text ("ZENTRIX_VMIDI_LATER_OUTPUTS")
                                   + "\n" + text ("ZENTRIX_VMIDI_CAPTURE");

        const std::lock_guard<std::mutex> lock (mutex);

        if (seen != configuration)
        {
            seen = configuration;
            openings = 0;
        }

        return later != nullptr && openings++ > 0;
    }

    // The configuration, read from the environment each time a client opens the sequencer, so a
    // test can change it between two device listings.
    struct Config
    {
        std::vector<Device> devices;
        double bytesPerSecond = 0.0;
        std::string capturePath;
        std::vector<unsigned char> inputBytes;
        long long unplugAfterBytes = -1;   // never
        std::string replugAs;              // empty: an unplugged device stays away
        int unplugDelayMs = 0;             // from the count reached to the unplug

        Config()
        {
            const auto refused = splitList (std::getenv ("ZENTRIX_VMIDI_REFUSE"));
            auto isRefused = [&] (const std::string& n)
            {
                for (const auto& r : refused)
                    if (r == n)
                        return true;

                return false;
            };

            // Every output a listing may show keeps one client number, whichever list shows it, as
            // a device plugged in stays at its number while others come and go.
            const auto startupOutputs = splitList (std::getenv ("ZENTRIX_VMIDI_OUTPUTS"));
            const char* later = std::getenv ("ZENTRIX_VMIDI_LATER_OUTPUTS");
            const bool isLater = seesLaterOutputs (later);
            auto allOutputs = startupOutputs;

            for (const auto& n : splitList (later))
                if (std::find (allOutputs.begin(), allOutputs.end(), n) == allOutputs.end())
                    allOutputs.push_back (n);

            const auto shownOutputs = isLater ? splitList (later) : startupOutputs;
            int client = firstDeviceClient;

            for (const auto& n : allOutputs)
            {
                if (std::find (shownOutputs.begin(), shownOutputs.end(), n) != shownOutputs.end())
                    devices.push_back ({ n, true, isRefused (n), client });

                ++client;
            }

            for (const auto& n : splitList (std::getenv ("ZENTRIX_VMIDI_INPUTS")))
                devices.push_back ({ n, false, isRefused (n), client++ });

            if (const char* speed = std::getenv ("ZENTRIX_VMIDI_BYTES_PER_SECOND"))
                bytesPerSecond = std::atof (speed);

            if (const char* capture = std::getenv ("ZENTRIX_VMIDI_CAPTURE"))
                capturePath = capture;

            inputBytes = parseHex (std::getenv ("ZENTRIX_VMIDI_INPUT_BYTES"));

            if (const char* after = std::getenv ("ZENTRIX_VMIDI_UNPLUG_AFTER_BYTES"); after != nullptr && *after != '\0')
                unplugAfterBytes = std::atoll (after);

            if (const char* as = std::getenv ("ZENTRIX_VMIDI_REPLUG_AS"))
                replugAs = as;

            if (const char* delay = std::getenv ("ZENTRIX_VMIDI_UNPLUG_DELAY_MS"))
                unplugDelayMs = std::atoi (delay);
        }

        // A device that is still plugged in, by its client number.
        const Device* deviceForClient (int client) const
        {
            for (const auto& d : devices)
                if (d.client == client)
                    return isUnplugged (d) ? nullptr : &d;

            return nullptr;
        }

        // Counts what an output device received; once it has had its share, it is unplugged and
        // every client listening to the announcements hears that its port and client have gone.
        // With replugAs it is plugged in again at once instead (not announced): same client and
        // port number, the connections made before dropped, and named replugAs from then on.
        // With unplugDelayMs the device leaves that long after its share, as a pedal that restarts
        // once it has its image does.
        void countDelivered (const Device& device, size_t length) const
        {
            if (unplugAfterBytes < 0)
                return;

            // The announcement is made outside the lock, which a client's own lock may be held around.
            const auto unplug = [] (const std::string& name, int client)
            {
                bool unpluggedNow = false;

                {
                    auto& u = unplugs();
                    const std::lock_guard<std::mutex> lock (u.mutex);
                    unpluggedNow = u.gone.insert (name).second;
                }

                if (unpluggedNow)
                    announceExit (client);
            };

            {
                auto& u = unplugs();
                const std::lock_guard<std::mutex> lock (u.mutex);

                if ((u.received[device.name] += (long long) length) < unplugAfterBytes)
                    return;

                if (! replugAs.empty())
                {
                    if (u.replugged.insert (device.name).second)
                    {
                        ++u.plugging[device.client];
                        u.renamed[device.client] = replugAs;
                    }

                    return;
                }

                if (unplugDelayMs > 0 && ! u.leaving.insert (device.name).second)
                    return;   // already on its way out
            }

            if (unplugDelayMs <= 0)
                return unplug (device.name, device.client);

            std::thread ([unplug, name = device.name, client = device.client, delay = unplugDelayMs]
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (delay));
                unplug (name, client);
            }).detach();
        }

        // One line per delivered message: start ns, end ns, device, length, bytes in hex.
        void record (const Device& device, const unsigned char* bytes, size_t length,
                     Clock::time_point started, Clock::time_point finished) const
        {
            if (capturePath.empty())
                return;

            std::string line = std::to_string (std::chrono::duration_cast<std::chrono::nanoseconds> (started.time_since_epoch()).count())
                               + "\t" + std::to_string (std::chrono::duration_cast<std::chrono::nanoseconds> (finished.time_since_epoch()).count())
                               + "\t" + currentName (device) + "\t" + std::to_string (length) + "\t";

            static const char* hex = "0123456789ABCDEF";

            for (size_t i = 0; i < length; ++i)
            {
                line += hex[bytes[i] >> 4];
                line += hex[bytes[i] & 15];
            }

            line += "\n";

            const std::lock_guard<std::mutex> lock (captureMutex());
            const int fd = ::open (capturePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);

            if (fd >= 0)
            {
                // One write per line: a capture stays whole-line even if the process dies.
                [[maybe_unused]] const auto written = ::write (fd, line.data(), line.size());
                ::close (fd);
            }
        }
    };


    struct Port
    {
        std::string name;
        unsigned int caps = 0, type = 0;
        int connectedClient = -1;   // the device this port talks to, or -1
        int connectedPlugging = 0;  // which plugging-in of that device the connection reached
    };
}

// The opaque sequencer types, defined here as this stand-in needs them.
struct _snd_seq
{
    const Config config;
    int client = ownClient;
    std::string name;
    std::mutex mutex;
    std::map<int, Port> ports;
    int nextPort = 0;
    int wakeRead = -1, wakeWrite = -1;          // readable while input events are queued
    std::deque<snd_seq_event_t*> inputQueue;
};

struct _snd_seq_system_info   { int curClients; };
struct _snd_seq_port_subscribe { snd_seq_addr_t sender, dest; };
struct _snd_seq_client_info   { int client; int numPorts; char name[64]; };
struct _snd_seq_port_info     { int client; int port; unsigned int capability, type; char name[64]; mutable snd_seq_addr_t addr; };
struct _snd_seq_queue_tempo   { unsigned int tempo; int ppq; };

struct snd_midi_event
{
    std::vector<unsigned char> buffer;   // the event being encoded
    std::vector<unsigned char> sent;     // the last completed SysEx chunk, which the event points into
    size_t capacity = 0;
    size_t expected = 0;                 // bytes a short message needs; 0 while in SysEx
    bool inSysex = false;
};

namespace
{
    // Connects one of the program's ports to a device still plugged in: an output device, or
    // an input device when toOutput is false.
    int connectPort (snd_seq_t* seq, int myPort, int client, bool toOutput)
    {
        const auto* d = seq->config.deviceForClient (client);

        if (d == nullptr || d->isOutput != toOutput)
            return -EINVAL;

        const auto plugging = pluggingOf (client);
        const std::lock_guard<std::mutex> lock (seq->mutex);
        const auto port = seq->ports.find (myPort);

        if (port == seq->ports.end())
            return -EINVAL;

        port->second.connectedClient = client;
        port->second.connectedPlugging = plugging;
        return 0;
    }

    // Ends the connection of one of the program's ports to a device, either way.
    int disconnectPort (snd_seq_t* seq, int myPort, int client)
    {
        const std::lock_guard<std::mutex> lock (seq->mutex);
        const auto port = seq->ports.find (myPort);

        if (port == seq->ports.end() || port->second.connectedClient != client)
            return -ENOENT;

        port->second.connectedClient = -1;
        return 0;
    }

    void postEvent (snd_seq_t* seq, snd_seq_event_t* ev)
    {
        const std::lock_guard<std::mutex> lock (seq->mutex);
        seq->inputQueue.push_back (ev);
        const char wake = 1;
        [[maybe_unused]] const auto written = ::write (seq->wakeWrite, &wake, 1);
    }

    // The clients' ports subscribed to the System client's announce port.
    struct AnnounceListeners
    {
        std::mutex mutex;
        std::vector<std::pair<snd_seq_t*, int>> ports;
    };

    AnnounceListeners& announceListeners()
    {
        static auto& listeners = *new AnnounceListeners;   // never destroyed, as unplugs()
        return listeners;
    }

    void announce (std::initializer_list<int> types, int client)
    {
        auto& listeners = announceListeners();
        const std::lock_guard<std::mutex> lock (listeners.mutex);

        for (const auto& [seq, port] : listeners.ports)
        {
            for (const auto type : types)
            {
                auto* ev = new snd_seq_event_t {};
                ev->type = (snd_seq_event_type_t) type;
                ev->source = { SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE };
                ev->dest = { (unsigned char) seq->client, (unsigned char) port };
                ev->data.addr = { (unsigned char) client, 0 };
                postEvent (seq, ev);
            }
        }
    }

    void announceExit (int client)
    {
        announce ({ SND_SEQ_EVENT_PORT_EXIT, SND_SEQ_EVENT_CLIENT_EXIT }, client);
    }
}

extern "C" {

int snd_seq_open (snd_seq_t** handle, const char*, int, int)
{
    auto* seq = new _snd_seq();
    int fds[2];

    if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) == 0)
    {
        seq->wakeRead = fds[0];
        seq->wakeWrite = fds[1];
    }

    *handle = seq;
    return 0;
}

int snd_seq_close (snd_seq_t* seq)
{
    if (seq == nullptr)
        return -EINVAL;

    {
        auto& listeners = announceListeners();
        const std::lock_guard<std::mutex> lock (listeners.mutex);
        auto& ports = listeners.ports;
        ports.erase (std::remove_if (ports.begin(), ports.end(), [seq] (const auto& p) { return p.first == seq; }), ports.end());
    }

    // A program with a listening client of its own learns so that its other client has closed.
    announce ({ SND_SEQ_EVENT_CLIENT_EXIT }, seq->client);

    for (auto* ev : seq->inputQueue)
        snd_seq_free_event (ev);

    ::close (seq->wakeRead);
    ::close (seq->wakeWrite);
    delete seq;
    return 0;
}

int snd_seq_nonblock (snd_seq_t*, int)                         { return 0; }
int snd_seq_client_id (snd_seq_t* seq)                         { return seq->client; }

int snd_seq_set_client_name (snd_seq_t* seq, const char* name)
{
    seq->name = name != nullptr ? name : "";
    return 0;
}

size_t snd_seq_system_info_sizeof()                            { return sizeof (_snd_seq_system_info); }
int snd_seq_system_info_get_cur_clients (const snd_seq_system_info_t* info) { return info->curClients; }

int snd_seq_system_info (snd_seq_t* seq, snd_seq_system_info_t* info)
{
    // The device clients still plugged in and this program's own client.
    info->curClients = 1;

    for (const auto& d : seq->config.devices)
        info->curClients += isUnplugged (d) ? 0 : 1;

    return 0;
}

size_t snd_seq_client_info_sizeof()                            { return sizeof (_snd_seq_client_info); }
int snd_seq_client_info_malloc (snd_seq_client_info_t** info)  { *info = new _snd_seq_client_info {}; return 0; }
void snd_seq_client_info_free (snd_seq_client_info_t* info)    { delete info; }
int snd_seq_client_info_get_client (const snd_seq_client_info_t* info)    { return info->client; }
int snd_seq_client_info_get_num_ports (const snd_seq_client_info_t* info) { return info->numPorts; }
void snd_seq_client_info_set_client (snd_seq_client_info_t* info, int client) { info->client = client; }
const char* snd_seq_client_info_get_name (snd_seq_client_info_t* info)    { return info->name; }

snd_seq_client_type_t snd_seq_client_info_get_type (const snd_seq_client_info_t* info)
{
    return info->client == ownClient ? SND_SEQ_USER_CLIENT : SND_SEQ_KERNEL_CLIENT;
}

int snd_seq_query_next_client (snd_seq_t* seq, snd_seq_client_info_t* info)
{
    for (const auto& d : seq->config.devices)
    {
        if (d.client > info->client && ! isUnplugged (d))
        {
            info->client = d.client;
            info->numPorts = 1;
            std::snprintf (info->name, sizeof (info->name), "%s", currentName (d).c_str());
            return 0;
        }
    }

    if (info->client < seq->client)
    {
        // The program's own ports carry no subscription capability, so they are never listed.
        const std::lock_guard<std::mutex> lock (seq->mutex);
        info->client = seq->client;
        info->numPorts = (int) seq->ports.size();
        std::snprintf (info->name, sizeof (info->name), "%s", seq->name.c_str());
        return 0;
    }

    return -ENOENT;
}

size_t snd_seq_port_info_sizeof()                              { return sizeof (_snd_seq_port_info); }
int snd_seq_port_info_malloc (snd_seq_port_info_t** info)      { *info = new _snd_seq_port_info {}; return 0; }
void snd_seq_port_info_free (snd_seq_port_info_t* info)        { delete info; }
void snd_seq_port_info_set_client (snd_seq_port_info_t* info, int client) { info->client = client; }
void snd_seq_port_info_set_port (snd_seq_port_info_t* info, int port)     { info->port = port; }
int snd_seq_port_info_get_client (const snd_seq_port_info_t* info)        { return info->client; }
int snd_seq_port_info_get_port (const snd_seq_port_info_t* info)          { return info->port; }
void snd_seq_port_info_set_capability (snd_seq_port_info_t* info, unsigned int capability) { info->capability = capability; }
void snd_seq_port_info_set_type (snd_seq_port_info_t* info, unsigned int type) { info->type = type; }

void snd_seq_port_info_set_name (snd_seq_port_info_t* info, const char* name)
{
    std::snprintf (info->name, sizeof (info->name), "%s", name != nullptr ? name : "");
}

// Channels and time stamps of incoming events are not modelled: accepted and forgotten.
void snd_seq_port_info_set_midi_channels (snd_seq_port_info_t*, int)     {}
void snd_seq_port_info_set_timestamping (snd_seq_port_info_t*, int)      {}
void snd_seq_port_info_set_timestamp_real (snd_seq_port_info_t*, int)    {}
void snd_seq_port_info_set_timestamp_queue (snd_seq_port_info_t*, int)   {}
unsigned int snd_seq_port_info_get_capability (const snd_seq_port_info_t* info) { return info->capability; }
const char* snd_seq_port_info_get_name (const snd_seq_port_info_t* info)  { return info->name; }
unsigned int snd_seq_port_info_get_type (const snd_seq_port_info_t* info) { return info->type; }

const snd_seq_addr_t* snd_seq_port_info_get_addr (const snd_seq_port_info_t* info)
{
    info->addr = { (unsigned char) info->client, (unsigned char) info->port };
    return &info->addr;
}

int snd_seq_query_next_port (snd_seq_t* seq, snd_seq_port_info_t* info)
{
    if (const auto* d = seq->config.deviceForClient (info->client))
    {
        if (info->port >= 0)
            return -ENOENT;

        // A device that refuses to be opened shows a new port number at every query, as a device
        // that keeps re-enumerating would: the framework lists it, but never finds the port it
        // listed when it comes to open it, and so returns no port.
        static std::atomic<int> unstablePort { 0 };
        info->port = d->refusesToOpen ? (unstablePort++ % 200) : 0;
        info->capability = d->isOutput ? (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE)
                                       : (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
        info->type = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_PORT;
        std::snprintf (info->name, sizeof (info->name), "%s", currentName (*d).c_str());
        return 0;
    }

    if (info->client == seq->client)
    {
        const std::lock_guard<std::mutex> lock (seq->mutex);
        const auto next = seq->ports.upper_bound (info->port);

        if (next == seq->ports.end())
            return -ENOENT;

        info->port = next->first;
        info->capability = next->second.caps;
        info->type = next->second.type;
        std::snprintf (info->name, sizeof (info->name), "%s", next->second.name.c_str());
        return 0;
    }

    return -ENOENT;
}

int snd_seq_create_simple_port (snd_seq_t* seq, const char* name, unsigned int caps, unsigned int type)
{
    const std::lock_guard<std::mutex> lock (seq->mutex);
    const int id = seq->nextPort++;
    seq->ports[id] = Port { name != nullptr ? name : "", caps, type, -1 };
    return id;
}

int snd_seq_delete_simple_port (snd_seq_t* seq, int port)
{
    const std::lock_guard<std::mutex> lock (seq->mutex);
    return seq->ports.erase (port) == 1 ? 0 : -ENOENT;
}

// A port made from a port info is a simple port; the info learns its address.
int snd_seq_create_port (snd_seq_t* seq, snd_seq_port_info_t* info)
{
    info->client = seq->client;
    info->port = snd_seq_create_simple_port (seq, info->name, info->capability, info->type);
    return 0;
}

int snd_seq_delete_port (snd_seq_t* seq, int port)             { return snd_seq_delete_simple_port (seq, port); }

int snd_seq_connect_to (snd_seq_t* seq, int myPort, int destClient, int)
{
    const int result = connectPort (seq, myPort, destClient, true);

    // A count of 0 unplugs the device as soon as a port is connected to it: it is gone before the
    // first message, as if pulled out between its choice and the update.
    if (result == 0 && seq->config.unplugAfterBytes == 0)
        if (const auto* d = seq->config.deviceForClient (destClient))
            seq->config.countDelivered (*d, 0);

    return result;
}

int snd_seq_connect_from (snd_seq_t* seq, int myPort, int srcClient, int srcPort)
{
    if (const int result = connectPort (seq, myPort, srcClient, false); result != 0)
        return result;

    // The device plays its configured bytes as soon as it is connected, as one raw event.
    const auto& bytes = seq->config.inputBytes;

    if (! bytes.empty())
    {
        auto* ev = new snd_seq_event_t {};
        ev->type = SND_SEQ_EVENT_SYSEX;
        ev->source.client = (unsigned char) srcClient;
        ev->source.port = (unsigned char) srcPort;
        ev->dest.client = (unsigned char) seq->client;
        ev->dest.port = (unsigned char) myPort;
        auto* copy = new unsigned char[bytes.size()];
        std::memcpy (copy, bytes.data(), bytes.size());
        ev->data.ext.len = (unsigned int) bytes.size();
        ev->data.ext.ptr = copy;
        postEvent (seq, ev);
    }

    return 0;
}

int snd_seq_disconnect_from (snd_seq_t* seq, int myPort, int srcClient, int)
{
    return disconnectPort (seq, myPort, srcClient);
}

int snd_seq_event_output_direct (snd_seq_t* seq, snd_seq_event_t* ev)
{
    const unsigned char* bytes = nullptr;
    size_t length = 0;

    if (ev->type == SND_SEQ_EVENT_SYSEX)
    {
        bytes = static_cast<const unsigned char*> (ev->data.ext.ptr);
        length = ev->data.ext.len;
    }
    else if (ev->type == SND_SEQ_EVENT_USR0)
    {
        // A short message, kept raw by this stand-in's encoder.
        bytes = ev->data.raw8.d;
        length = ev->data.raw8.d[11];
    }
    else
    {
        return 0;
    }

    int destClient = -1;
    int plugging = 0;

    {
        const std::lock_guard<std::mutex> lock (seq->mutex);
        const auto port = seq->ports.find (ev->source.port);

        if (port == seq->ports.end())
            return -EINVAL;

        destClient = port->second.connectedClient;
        plugging = port->second.connectedPlugging;
    }

    const auto started = Clock::now();

    // The driver returns once the bytes would have crossed the wire.
    if (const auto bps = seq->config.bytesPerSecond; bps > 0)
        std::this_thread::sleep_until (started + std::chrono::nanoseconds ((long long) (1.0e9 * (double) length / bps)));

    // A send to an unplugged device, or through a connection a re-plug dropped, goes nowhere and
    // succeeds, as ALSA's does once a port has lost its subscribers.
    if (const auto* d = seq->config.deviceForClient (destClient); d != nullptr && pluggingOf (destClient) == plugging)
    {
        seq->config.record (*d, bytes, length, started, Clock::now());
        seq->config.countDelivered (*d, length);
    }

    return (int) length;
}

size_t snd_seq_port_subscribe_sizeof()                         { return sizeof (_snd_seq_port_subscribe); }
int snd_seq_port_subscribe_malloc (snd_seq_port_subscribe_t** sub) { *sub = new _snd_seq_port_subscribe {}; return 0; }
void snd_seq_port_subscribe_free (snd_seq_port_subscribe_t* sub)   { delete sub; }
void snd_seq_port_subscribe_set_sender (snd_seq_port_subscribe_t* sub, const snd_seq_addr_t* addr) { sub->sender = *addr; }
void snd_seq_port_subscribe_set_dest (snd_seq_port_subscribe_t* sub, const snd_seq_addr_t* addr)   { sub->dest = *addr; }
const snd_seq_addr_t* snd_seq_port_subscribe_get_sender (const snd_seq_port_subscribe_t* sub) { return &sub->sender; }
const snd_seq_addr_t* snd_seq_port_subscribe_get_dest (const snd_seq_port_subscribe_t* sub)   { return &sub->dest; }

// Time stamps of incoming events are not modelled.
void snd_seq_port_subscribe_set_time_update (snd_seq_port_subscribe_t*, int) {}
void snd_seq_port_subscribe_set_time_real (snd_seq_port_subscribe_t*, int)   {}

// A subscription is a connection by another name; one to the System client's announce port gets
// the departures of unplugged devices.
int snd_seq_subscribe_port (snd_seq_t* seq, snd_seq_port_subscribe_t* sub)
{
    if (sub->sender.client == SND_SEQ_CLIENT_SYSTEM && sub->sender.port == SND_SEQ_PORT_SYSTEM_ANNOUNCE)
    {
        auto& listeners = announceListeners();
        const std::lock_guard<std::mutex> lock (listeners.mutex);
        listeners.ports.emplace_back (seq, sub->dest.port);
        return 0;
    }

    if (sub->sender.client == seq->client)
        return snd_seq_connect_to (seq, sub->sender.port, sub->dest.client, sub->dest.port);

    if (sub->dest.client == seq->client)
        return snd_seq_connect_from (seq, sub->dest.port, sub->sender.client, sub->sender.port);

    return -EINVAL;
}

int snd_seq_unsubscribe_port (snd_seq_t* seq, snd_seq_port_subscribe_t* sub)
{
    if (sub->sender.client == SND_SEQ_CLIENT_SYSTEM && sub->sender.port == SND_SEQ_PORT_SYSTEM_ANNOUNCE)
    {
        auto& listeners = announceListeners();
        const std::lock_guard<std::mutex> lock (listeners.mutex);
        auto& ports = listeners.ports;
        const auto listener = std::find (ports.begin(), ports.end(), std::make_pair (seq, (int) sub->dest.port));

        if (listener == ports.end())
            return -ENOENT;

        ports.erase (listener);
        return 0;
    }

    if (sub->sender.client == seq->client)
        return disconnectPort (seq, sub->sender.port, sub->dest.client);

    if (sub->dest.client == seq->client)
        return disconnectPort (seq, sub->dest.port, sub->sender.client);

    return -EINVAL;
}

// Queues are not modelled: every event is delivered at once, so a queue exists in name only and
// its tempo, start and stop change nothing.
int snd_seq_alloc_named_queue (snd_seq_t*, const char*)        { return 0; }
int snd_seq_free_queue (snd_seq_t*, int)                       { return 0; }
int snd_seq_control_queue (snd_seq_t*, int, int, int, snd_seq_event_t*) { return 0; }
size_t snd_seq_queue_tempo_sizeof()                            { return sizeof (_snd_seq_queue_tempo); }
int snd_seq_queue_tempo_malloc (snd_seq_queue_tempo_t** tempo) { *tempo = new _snd_seq_queue_tempo {}; return 0; }
void snd_seq_queue_tempo_free (snd_seq_queue_tempo_t* tempo)   { delete tempo; }
void snd_seq_queue_tempo_set_tempo (snd_seq_queue_tempo_t* t, unsigned int tempo) { t->tempo = tempo; }
void snd_seq_queue_tempo_set_ppq (snd_seq_queue_tempo_t* t, int ppq)  { t->ppq = ppq; }
int snd_seq_set_queue_tempo (snd_seq_t*, int, snd_seq_queue_tempo_t*) { return 0; }

// Every event leaves at once through snd_seq_event_output_direct: no output buffer holds any.
int snd_seq_drain_output (snd_seq_t*)                          { return 0; }

int snd_seq_get_any_client_info (snd_seq_t* seq, int client, snd_seq_client_info_t* info)
{
    info->client = client - 1;
    return snd_seq_query_next_client (seq, info) == 0 && info->client == client ? 0 : -ENOENT;
}

int snd_seq_get_any_port_info (snd_seq_t* seq, int client, int port, snd_seq_port_info_t* info)
{
    info->client = client;
    info->port = port - 1;
    return snd_seq_query_next_port (seq, info) == 0 && info->port == port ? 0 : -ENOENT;
}

int snd_seq_poll_descriptors_count (snd_seq_t*, short)         { return 1; }

int snd_seq_poll_descriptors (snd_seq_t* seq, struct pollfd* pfds, unsigned int space, short events)
{
    if (space < 1)
        return 0;

    pfds[0].fd = seq->wakeRead;
    pfds[0].events = events;
    pfds[0].revents = 0;
    return 1;
}

int snd_seq_event_input (snd_seq_t* seq, snd_seq_event_t** ev)
{
    const std::lock_guard<std::mutex> lock (seq->mutex);

    if (seq->inputQueue.empty())
        return -EAGAIN;

    *ev = seq->inputQueue.front();
    seq->inputQueue.pop_front();

    char drained;
    [[maybe_unused]] const auto got = ::read (seq->wakeRead, &drained, 1);
    return 1;
}

int snd_seq_event_input_pending (snd_seq_t* seq, int)
{
    const std::lock_guard<std::mutex> lock (seq->mutex);
    return (int) seq->inputQueue.size();
}

int snd_seq_free_event (snd_seq_event_t* ev)
{
    if (ev != nullptr && ev->type == SND_SEQ_EVENT_SYSEX)
        delete[] static_cast<unsigned char*> (ev->data.ext.ptr);

    delete ev;
    return 0;
}

int snd_midi_event_new (size_t bufsize, snd_midi_event_t** rdev)
{
    auto* dev = new snd_midi_event();
    dev->capacity = bufsize;
    dev->buffer.reserve (bufsize);
    *rdev = dev;
    return 0;
}

void snd_midi_event_free (snd_midi_event_t* dev)               { delete dev; }

void snd_midi_event_reset_encode (snd_midi_event_t* dev)
{
    dev->buffer.clear();
    dev->inSysex = false;
    dev->expected = 0;
}

void snd_midi_event_no_status (snd_midi_event_t*, int)        {}   // only SysEx is decoded
void snd_midi_event_reset_decode (snd_midi_event_t* dev)       { snd_midi_event_reset_encode (dev); }
void snd_midi_event_init (snd_midi_event_t* dev)               { snd_midi_event_reset_encode (dev); }

// As the real coder's: a new size drops any event half encoded. Firefox's Web MIDI sizes the
// buffer to each longer message before encoding it, so that a SysEx leaves as one event.
int snd_midi_event_resize_buffer (snd_midi_event_t* dev, size_t bufsize)
{
    dev->capacity = bufsize;
    dev->buffer.reserve (bufsize);
    snd_midi_event_reset_encode (dev);
    return 0;
}

namespace
{
    size_t shortMessageLength (unsigned char status)
    {
        switch (status & 0xF0)
        {
            case 0xC0: case 0xD0: return 2;
            case 0xF0:
                switch (status)
                {
                    case 0xF1: case 0xF3: return 2;
                    case 0xF2: return 3;
                    default: return 1;
                }
            default: return 3;
        }
    }
}

long snd_midi_event_encode (snd_midi_event_t* dev, const unsigned char* buf, long count, snd_seq_event_t* ev)
{
    // Like the real encoder: consumes bytes until one event is complete. A SysEx longer than the
    // encoder's buffer leaves as several events, which the capture then shows as split.
    ev->type = SND_SEQ_EVENT_NONE;

    for (long i = 0; i < count; ++i)
    {
        const auto b = buf[i];

        if (b == 0xF0)
        {
            dev->buffer.assign (1, b);
            dev->inSysex = true;
        }
        else if (dev->inSysex)
        {
            dev->buffer.push_back (b);
        }
        else
        {
            if (b & 0x80)
            {
                dev->buffer.assign (1, b);
                dev->expected = shortMessageLength (b);
            }
            else
            {
                dev->buffer.push_back (b);
            }

            if (dev->expected > 0 && dev->buffer.size() >= dev->expected)
            {
                ev->type = SND_SEQ_EVENT_USR0;
                std::memset (ev->data.raw8.d, 0, sizeof (ev->data.raw8.d));
                std::memcpy (ev->data.raw8.d, dev->buffer.data(), dev->buffer.size());
                ev->data.raw8.d[11] = (unsigned char) dev->buffer.size();
                ev->flags = (ev->flags & ~SND_SEQ_EVENT_LENGTH_MASK) | SND_SEQ_EVENT_LENGTH_FIXED;
                dev->buffer.clear();
                dev->expected = 0;
                return i + 1;
            }

            continue;
        }

        if (b == 0xF7 || dev->buffer.size() >= dev->capacity)
        {
            ev->type = SND_SEQ_EVENT_SYSEX;
            ev->flags = (ev->flags & ~SND_SEQ_EVENT_LENGTH_MASK) | SND_SEQ_EVENT_LENGTH_VARIABLE;
            ev->data.ext.len = (unsigned int) dev->buffer.size();
            ev->data.ext.ptr = dev->buffer.data();

            if (b == 0xF7)
                dev->inSysex = false;

            // The event points into the buffer until the next call; the next chunk starts fresh.
            dev->buffer.swap (dev->sent);
            dev->buffer.clear();
            ev->data.ext.ptr = dev->sent.data();
            return i + 1;
        }
    }

    return count;
}

int snd_midi_event_encode_byte (snd_midi_event_t* dev, int c, snd_seq_event_t* ev)
{
    const auto byte = (unsigned char) c;
    snd_midi_event_encode (dev, &byte, 1, ev);
    return ev->type != SND_SEQ_EVENT_NONE ? 1 : 0;
}

long snd_midi_event_decode (snd_midi_event_t*, unsigned char* buf, long count, const snd_seq_event_t* ev)
{
    if (ev->type != SND_SEQ_EVENT_SYSEX)
        return -ENOENT;

    const auto length = (long) ev->data.ext.len;

    if (length > count)
        return -ENOMEM;

    std::memcpy (buf, ev->data.ext.ptr, (size_t) length);
    return length;
}

} // extern "C"
