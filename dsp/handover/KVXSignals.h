#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

/** Typed signals and slots.

    An object publishes events as `KVXSignals::Signal<void (Args...)>` members; receivers derive
    from `KVXSignals::Trackable` and connect their member functions. Emission calls every live
    callback synchronously, in connection order, on the emitting thread, without locks. Destroying
    a receiver cuts its connections, so a signal never calls into a destroyed object.

    Nothing here is synchronised: connecting, disconnecting, emitting and destroying one signal or
    its receivers must not overlap.
*/
namespace KVXSignals
{
class Trackable;

/** Argument forwarder for std::bind: ArgPlaceholder<N> stands for the signal's N-th argument. */
template <int N> struct ArgPlaceholder
{
};

namespace Lib
{
/** Result policy of a signal: only void results are used, so emission collects nothing. */
template <typename Result> struct CollectorDefault;

/** Result policy for void callbacks: every callback runs, nothing is collected. */
template <> struct CollectorDefault<void>
{
    /** Nothing to hand back from an emission. */
    void result() {}
};

/** Calls one callback on behalf of a collector. */
template <typename Collector, typename Signature> struct CollectorInvocation;

/** Invocation for void callbacks: call and go on with the next one. */
template <typename Collector, typename... Args> struct CollectorInvocation<Collector, void (Args...)>
{
protected:
    /** Calls the callback with the emitted arguments; always continues the emission. */
    bool invoke (Collector&, const std::function<void (Args...)>& callback, Args... args) const
    {
        callback (args...);
        return true;
    }
};

/** One node of a signal's circular, doubly linked callback ring. */
template <typename Signature> struct CallbackLink
{
    /** Next node; the ring is circular. */
    CallbackLink* next = nullptr;

    /** Previous node. */
    CallbackLink* previous = nullptr;

    /** The bound callable; empty in the head node and in nodes being removed. */
    std::function<Signature> callback;

    /** Number of holders; the node is freed when it reaches 0. */
    int referenceCount = 1;

    /** Takes one more reference. */
    void addReference() noexcept { ++referenceCount; }

    /** Drops one reference and frees the node at zero. */
    void releaseReference() noexcept
    {
        if (--referenceCount == 0)
            delete this;
    }

    /** Takes the node out of its ring, dropping its callable and the ring's reference. */
    void unlink() noexcept
    {
        callback = nullptr;
        next->previous = previous;
        previous->next = next;
        releaseReference();
    }
};

/** A connection of any signal type, as a receiver tracks it. */
class ConnectionBase
{
public:
    /** Disconnects when still connected. */
    virtual ~ConnectionBase() = default;

    /** Removes the callback from its signal; does nothing when already disconnected. Message thread. */
    virtual void disconnect() = 0;
};

/** One connection of one signal: owned by the signal, tracked weakly by its receiver. */
template <typename Signature, typename Collector> class Connection : public ConnectionBase
{
public:
    /** Records the ring field of the signal and the node this connection inserted. */
    Connection (CallbackLink<Signature>** ringField, CallbackLink<Signature>* node) noexcept
        : signal (ringField), link (node)
    {
    }

    /** Disconnects when still connected. */
    ~Connection() override { disconnect(); }

    /** Removes the callback from the ring; idempotent. */
    void disconnect() override
    {
        if (signal == nullptr)
            return;

        auto* head = *signal;

        if (head != nullptr && head->next != head)
        {
            for (auto* node = head->next; node != head; node = node->next)
            {
                if (node == link)
                {
                    node->unlink();
                    break;
                }
            }
        }

        signal = nullptr;
        link = nullptr;
    }

    /** True until the connection was disconnected or its signal destroyed. */
    bool isConnected() const noexcept { return signal != nullptr; }

private:
    CallbackLink<Signature>** signal;
    CallbackLink<Signature>* link;
};

template <typename Signature, typename Collector> class ProtoSignal;

/** The signal core: the callback ring and every connection ever made to it. */
template <typename Collector, typename... Args>
class ProtoSignal<void (Args...), Collector> : private CollectorInvocation<Collector, void (Args...)>
{
public:
    /** The callable type stored in the ring. */
    using Callback = std::function<void (Args...)>;

    /** The connection type this signal hands out. */
    using ConnectionType = Connection<void (Args...), Collector>;

    /** An empty signal: no ring, no connections. */
    ProtoSignal() = default;

    ProtoSignal (const ProtoSignal&) = delete;
    ProtoSignal& operator= (const ProtoSignal&) = delete;

    /** Disconnects everything and frees the ring. */
    ~ProtoSignal()
    {
        while (!connections.empty())
            connections.pop_back();

        if (ring == nullptr)
            return;

        while (ring->next != ring)
            ring->next->unlink();

        ring->releaseReference();
        ring->releaseReference();
    }

    /** Connects a member function of a Trackable receiver; the signal's arguments are forwarded in
        order. The returned handle may be ignored: the signal owns the connection. Message thread. */
    template <typename Class, typename Receiver, typename... MethodArgs>
    std::weak_ptr<ConnectionType> connect (void (Class::*method) (MethodArgs...), Receiver* receiver)
    {
        static_assert (std::is_base_of_v<Trackable, Receiver>, "a receiver must derive from KVXSignals::Trackable");
        static_assert (std::is_base_of_v<Class, Receiver>, "the method must belong to the receiver");
        Class* target = receiver;
        return connectCallable ([target, method] (Args... args) { (target->*method) (args...); }, receiver);
    }

    /** As above, for a const member function. */
    template <typename Class, typename Receiver, typename... MethodArgs>
    std::weak_ptr<ConnectionType> connect (void (Class::*method) (MethodArgs...) const, Receiver* receiver)
    {
        static_assert (std::is_base_of_v<Trackable, Receiver>, "a receiver must derive from KVXSignals::Trackable");
        static_assert (std::is_base_of_v<Class, Receiver>, "the method must belong to the receiver");
        const Class* target = receiver;
        return connectCallable ([target, method] (Args... args) { (target->*method) (args...); }, receiver);
    }

    /** Connects a bound callable (for example std::bind with fixed arguments or ArgPlaceholder<N>)
        whose lifetime is limited by the given receiver. Message thread. */
    template <typename Callable> std::weak_ptr<ConnectionType> connect (Callable&& callable, Trackable* receiver)
    {
        return connectCallable (Callback (std::forward<Callable> (callable)), receiver);
    }

    /** Calls every connected callback in connection order on this thread. */
    void emit (Args... args)
    {
        if (ring == nullptr)
            return;

        Collector collector;
        auto* head = ring;
        auto* node = head->next;

        while (node != head)
        {
            // The running node is held, so a callback that disconnects its own connection does
            // not free the node the walk is standing on.
            NodeHold hold (node);

            if (node->callback)
                this->invoke (collector, node->callback, args...);

            node = node->next;
        }

        collector.result();
    }

    /** Number of connection objects held: the live ones and those disconnected since the last
        connect. */
    size_t getNumConnectionRecords() const noexcept { return connections.size(); }

private:
    // Keeps a node alive for the duration of its callback, also when the callback throws.
    struct NodeHold
    {
        explicit NodeHold (CallbackLink<void (Args...)>* n) noexcept : node (n) { node->addReference(); }
        ~NodeHold() { node->releaseReference(); }
        NodeHold (const NodeHold&) = delete;
        NodeHold& operator= (const NodeHold&) = delete;
        CallbackLink<void (Args...)>* node;
    };

    std::weak_ptr<ConnectionType> connectCallable (Callback callback, Trackable* receiver);

    CallbackLink<void (Args...)>* ring = nullptr;
    std::vector<std::shared_ptr<ConnectionType>> connections;
};
} // namespace Lib

/** Base of every receiver: destroying it cuts all connections made to its member functions. */
class Trackable
{
public:
    /** A receiver with no connections. */
    Trackable() = default;

    /** A copy starts without connections: connections belong to one object. */
    Trackable (const Trackable&) {}

    /** Keeps this object's own connections. */
    Trackable& operator= (const Trackable&) { return *this; }

    /** Disconnects every connection that still exists. Message thread. */
    virtual ~Trackable()
    {
        for (auto& tracked : trackedConnections)
            if (auto connection = tracked.lock())
                connection->disconnect();
    }

    /** Number of tracked connection records: the live ones and those that ended since this
        receiver last connected. */
    size_t getNumTrackedConnections() const noexcept { return trackedConnections.size(); }

private:
    template <typename, typename> friend class Lib::ProtoSignal;

    std::vector<std::weak_ptr<Lib::ConnectionBase>> trackedConnections;
};

/** A signal that owners declare as a member, for example `Signal<void (int, float)>`. */
template <typename Signature, typename Collector = Lib::CollectorDefault<void>>
class Signal : public Lib::ProtoSignal<Signature, Collector>
{
public:
    /** An empty signal. */
    Signal() = default;

    /** Disconnects and frees everything the signal owns. */
    virtual ~Signal() = default;
};

template <typename Collector, typename... Args>
std::weak_ptr<typename Lib::ProtoSignal<void (Args...), Collector>::ConnectionType>
Lib::ProtoSignal<void (Args...), Collector>::connectCallable (Callback callback, Trackable* receiver)
{
    if (ring == nullptr)
    {
        ring = new CallbackLink<void (Args...)>;
        ring->referenceCount = 2;
        ring->next = ring;
        ring->previous = ring;
    }

    auto* node = new CallbackLink<void (Args...)>;
    node->callback = std::move (callback);
    node->previous = ring->previous;
    node->next = ring;
    ring->previous->next = node;
    ring->previous = node;

    // Records of ended connections are reclaimed here, on the connecting thread: a long-lived
    // signal whose short-lived receivers come and go (a preset row per window opening) would
    // otherwise grow for as long as the plug-in lives. Emission never frees anything, so a signal
    // emitted on the audio thread stays free of deallocation.
    connections.erase (
        std::remove_if (connections.begin(), connections.end(), [] (const auto& c) { return !c->isConnected(); }),
        connections.end());

    auto connection = std::make_shared<ConnectionType> (&ring, node);

    if (receiver != nullptr)
    {
        auto& tracked = receiver->trackedConnections;
        tracked.erase (
            std::remove_if (tracked.begin(), tracked.end(), [] (const auto& weak) { return weak.expired(); }),
            tracked.end());
        tracked.push_back (connection);
    }

    connections.push_back (connection);
    return connection;
}
} // namespace KVXSignals

/** Lets std::bind recognise ArgPlaceholder<N> as its N-th placeholder. */
template <int N> struct std::is_placeholder<KVXSignals::ArgPlaceholder<N>> : std::integral_constant<int, N>
{
};
