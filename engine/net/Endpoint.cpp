/*
 * Runs one side of a two-party session, host or joiner, driven by poll: carrier events go in, then
 * the clocks are checked, due packets are sent, and the queued events are returned. Pairing goes
 * JoinRequest, Challenge, Hello, Welcome; the first two travel in clear, the others sealed with
 * keys that depend on the pairing code, so a wrong code shows as a Hello that does not open. After
 * that link_ carries sealed inputs, pings and messages. state_ decides what is accepted: Paired
 * may fall to Lost and return, while Refused, Gone and Closed are ends. The input queues are kept
 * when a link is lost.
 */
#include "engine/net/Endpoint.h"

#include <sodium.h>

#include <algorithm>

namespace eng::net {

namespace {

// Takes the same time wherever the keys differ, so the timing does not tell how much of a guessed
// token was right.
bool sameKey(const SecretKey& a, const Key& b) {
    return sodium_memcmp(a.bytes().data(), b.data(), kKeyBytes) == 0;
}

Event eventOf(EventKind kind) {
    Event event;
    event.kind = kind;
    return event;
}

Event refusedEvent(const char* reason) {
    Event event = eventOf(EventKind::Refused);
    event.reason = reason;
    return event;
}

}  // namespace

// The two roles start differently. The host draws its salt and stretches the code once here, so a
// join request does not pay that cost and onJoinRequest can count on codeKey_. The joiner learns
// the salt only from the Challenge, so it just starts to connect.
Result<std::unique_ptr<Endpoint>> Endpoint::make(std::unique_ptr<Carrier> carrier, EndpointSetup setup,
                                                 const TimeSource& time) {
    if (!cryptoReady()) return Failure{"pairing: libsodium cannot start"};
    if (setup.code.empty()) return Failure{"pairing: no code"};
    std::unique_ptr<Endpoint> endpoint(new Endpoint(std::move(carrier), std::move(setup), time));
    if (endpoint->setup_.role == Role::Joiner) {
        endpoint->reconnect();
        return endpoint;
    }
    endpoint->salt_ = drawSalt();
    Result<SecretKey> key = stretchCode(endpoint->setup_.code, endpoint->salt_, endpoint->setup_.cost);
    if (!key) return Failure{key.error()};
    endpoint->codeKey_ = key.value();
    return endpoint;
}

Endpoint::Endpoint(std::unique_ptr<Carrier> carrier, EndpointSetup setup, const TimeSource& time)
    : carrier_(std::move(carrier)), setup_(std::move(setup)), time_(time), pairingStartedMs_(time.nowMs()) {}

// Wipes the pairing code before the string frees its memory; unlike a plain memset, this call is
// not optimised away.
Endpoint::~Endpoint() { sodium_memzero(setup_.code.data(), setup_.code.size()); }

std::vector<Event> Endpoint::poll() {
    for (CarrierEvent& event : carrier_->poll()) handle(event);
    while (std::optional<Event> inputs = receiver_.arrived()) emit(std::move(*inputs));
    // The clocks are checked after the packets are handled, so a packet that waited for a late
    // poll still counts as a sign of life before the silence is judged.
    watchPairing();
    watchLink();
    watchWindow();
    sendDue();
    // Cleared last, so a batch sent by sendInputs between two polls also counts against the next
    // poll's one packet.
    inputsSentThisPoll_ = false;
    return std::exchange(events_, {});
}

Result<void> Endpoint::sendReliable(std::uint8_t kind, std::span<const std::uint8_t> bytes) {
    return sendMessage(kind, bytes, true);
}

Result<void> Endpoint::sendUnreliable(std::uint8_t kind, std::span<const std::uint8_t> bytes) {
    return sendMessage(kind, bytes, false);
}

// Messages are not queued: while the link is lost this fails and the caller has to send again
// later. Inputs behave differently, see sendInputs.
Result<void> Endpoint::sendMessage(std::uint8_t kind, std::span<const std::uint8_t> bytes, bool reliable) {
    if (!linkUsable()) return Failure{"session: not paired"};
    if (bytes.size() > kLongestMessage) return Failure{"session: message too long"};
    sendSealed(*link_, PacketType::Message, encodeBody(MessageBody{kind, Bytes(bytes.begin(), bytes.end())}),
               reliable);
    return {};
}

// Takes inputs while the link is lost too: they are pushed to the sender, and inputsDue holds them
// back until the state is Paired again.
Result<void> Endpoint::sendInputs(long long frame, std::span<const std::uint8_t> events) {
    if (!everPaired_ || state_ == SessionState::Closed || state_ == SessionState::Gone)
        return Failure{"session: not paired"};
    if (Result<void> pushed = sender_.push(frame, events); !pushed) return pushed;
    if (inputsDue()) sendInputBatch();
    return {};
}

// ackSent_ follows the receiver's new position, so sendDue does not see the jump as an
// acknowledgement still owed.
void Endpoint::restartInputs(long long nextSent, long long nextReceived) {
    sender_.restart(nextSent);
    receiver_.restart(nextReceived);
    ackSent_ = receiver_.acked();
}

// Zero before the first pairing, when lastHeardMs_ has no meaning yet.
long long Endpoint::silenceMs() const { return everPaired_ ? now() - lastHeardMs_ : 0; }

LinkQuality Endpoint::quality() const {
    LinkQuality quality = roundTrip_.quality();
    quality.inputsEveryMs = setup_.timing.inputsEveryMs;
    return quality;
}

// The Bye goes before the disconnect, since the carrier still delivers what was sent reliably
// before it. A lost link gets no Bye, no event is emitted, and a second call does nothing.
void Endpoint::close() {
    if (state_ == SessionState::Closed) return;
    if (linkUsable()) sendSealed(*link_, PacketType::Bye, {}, true);
    if (link_) carrier_->disconnect(link_->peer);
    state_ = SessionState::Closed;
}

// ---- what the carrier reports

void Endpoint::handle(CarrierEvent& event) {
    switch (event.kind) {
        case CarrierEvent::Kind::Connected:
            return onConnected(event.peer);
        case CarrierEvent::Kind::Disconnected:
            return onDisconnected(event.peer);
        case CarrierEvent::Kind::Received:
            return onPacket(event.peer, event.bytes);
    }
}

void Endpoint::onConnected(PeerId peer) {
    // The host waits for a JoinRequest instead, and a joiner ignores a connection it has already
    // given up for a newer one.
    if (setup_.role != Role::Joiner || !connecting_ || peer != hostPeer_) return;
    joinerPair_ = drawKeyPair();
    awaitingChallenge_ = true;
    // The attempt's clock starts again here, so the time spent connecting is not taken from the
    // handshake.
    attemptStartedMs_ = now();
    sendClear(peer, PacketType::JoinRequest, 0, encodeBody(JoinRequest{joinerPair_.publicKey}));
}

void Endpoint::onDisconnected(PeerId peer) {
    if (setup_.role == Role::Host) {
        forgetAttempt(peer);
        if (link_ && link_->peer == peer && state_ == SessionState::Paired) loseLink();
        return;
    }
    if (peer != hostPeer_) return;  // an old connection's end, reported late
    // The order matters: dropAttempt sets a wait before the next try, and loseLink then overwrites
    // it with now. A broken link is retried at once, a failed attempt only after
    // kReconnectEveryMs.
    dropAttempt();
    if (state_ == SessionState::Paired) loseLink();
}

// Forgets the joiner's handshake at whatever step it stood. It does not disconnect, so a caller
// whose connection is still open does that first.
void Endpoint::dropAttempt() {
    connecting_ = false;
    awaitingChallenge_ = false;
    pending_.reset();
    nextConnectMs_ = now() + kReconnectEveryMs;
}

void Endpoint::onPacket(PeerId peer, std::span<const std::uint8_t> bytes) {
    ++counters_.packetsReceived;
    counters_.bytesReceived += static_cast<long long>(bytes.size());
    // An empty packet has no version byte to read and goes on to the decoder.
    if (!bytes.empty() && bytes[0] != kWireVersion) return onOtherVersion(peer);
    std::optional<Packet> packet = wellFormed(decodePacket(bytes));
    if (!packet) return;
    const bool host = setup_.role == Role::Host;
    const Packet& p = packet.value();
    switch (p.header.type) {
        case PacketType::JoinRequest:
            // Each handshake packet has one direction, so one that reaches the wrong role is
            // counted and dropped. The cast to void gives both branches the same type.
            return host ? onJoinRequest(peer, p) : void(++counters_.malformed);
        case PacketType::Hello:
            return host ? onHello(peer, p) : void(++counters_.malformed);
        case PacketType::Challenge:
            return host ? void(++counters_.malformed) : onChallenge(peer, p);
        case PacketType::Welcome:
            return host ? void(++counters_.malformed) : onWelcome(p);
        case PacketType::Refusal:
            return host ? void(++counters_.malformed) : onRefusal(peer, p);
        default:
            return onLinkPacket(peer, p);
    }
}

// Another version's packets may not even share our header: the host tells such a joiner why it is
// refused; a joiner waiting for its host takes such a packet as the same answer.
void Endpoint::onOtherVersion(PeerId peer) {
    ++counters_.malformed;
    // With a link in place the packet is only counted: refuse would disconnect the sender, which
    // may be the paired peer itself.
    if (setup_.role == Role::Host && !link_) return refuse(peer, RefusalReason::DifferentVersion);
    if (setup_.role == Role::Joiner && state_ == SessionState::Pairing && awaitingChallenge_)
        end(SessionState::Refused, kDifferentVersion);
}

// ---- the host's handshake

void Endpoint::onJoinRequest(PeerId peer, const Packet& packet) {
    // Paired and Lost still let requests through, since a returning peer arrives here on a new
    // connection. Whether it gets the seat is settled in onHello.
    if (state_ == SessionState::Gone || state_ == SessionState::Closed) return;
    if (wrongCodes_ >= kWrongCodesAllowed) return refuse(peer, RefusalReason::TooManyTries);
    std::optional<JoinRequest> request = wellFormed(decodeJoinRequest(packet.body));
    if (!request) return;
    const KeyPair pair = drawKeyPair();
    Attempt attempt;
    attempt.startedMs = now();
    attempt.link.peer = peer;
    attempt.link.session = drawSessionId();
    // The joiner builds its transcript from the same four values in answerChallenge; if one of
    // them differed, the two sides' keys would not match.
    const Transcript transcript{attempt.link.session, request.value().joinerKey, pair.publicKey, salt_};
    std::optional<SessionKeys> keys = wellFormed(hostSessionKeys(pair, *codeKey_, transcript));
    if (!keys) return;
    attempt.link.keys = keys.value();
    // Leaves at most one attempt per peer, so a repeated request replaces the earlier one, and
    // sweeps out the expired ones in the same pass.
    std::erase_if(attempts_, [&](const Attempt& a) {
        return a.link.peer == peer || now() - a.startedMs >= kAttemptTimeoutMs;
    });
    // Attempts are appended as they start, so the front one is the oldest; dropping it keeps the
    // list bounded.
    if (attempts_.size() == kMostAttempts) attempts_.pop_front();
    attempts_.push_back(std::move(attempt));
    sendClear(peer, PacketType::Challenge, transcript.session,
              encodeBody(Challenge{salt_, setup_.cost, pair.publicKey}));
}

void Endpoint::onHello(PeerId peer, const Packet& packet) {
    Attempt* attempt = attemptOf(peer);
    // A Hello for a replaced or unknown attempt is counted apart and does not use up one of the
    // allowed wrong codes.
    if (!attempt || attempt->link.session != packet.header.session) {
        ++counters_.otherSession;
        return;
    }
    Result<Bytes> body = unseal(attempt->link.keys.receive, packet);
    // The code is part of the keys, so a Hello that does not open is taken as a wrong code.
    if (!body) return countWrongCode(peer);
    // Moved out first, because forgetAttempt erases the element the pointer refers to. The
    // refusals below then leave no attempt behind.
    Attempt taken = std::move(*attempt);
    forgetAttempt(peer);
    std::optional<Greeting> greeting = wellFormed(decodeGreeting(body.value()));
    if (!greeting) return;
    if (greeting.value().hello.fingerprint != setup_.hello.fingerprint)
        return refuse(peer, RefusalReason::DifferentVersion);
    if (seatTaken(greeting.value())) return refuse(peer, RefusalReason::Busy);
    // The Hello's number belongs to the link that is about to be kept, so the same packet sent
    // again is dropped as a replay.
    taken.link.seen.mark(packet.header.sequence);
    accept(std::move(taken), greeting.value());
}

// The refusal is sent reliably, so it still goes out although the connection is ended right after
// it.
void Endpoint::refuse(PeerId peer, RefusalReason reason) {
    sendClear(peer, PacketType::Refusal, 0, encodeBody(Refusal{reason}));
    carrier_->disconnect(peer);
}

// wrongCodes_ counts over all callers, not for each one. The try that reaches kWrongCodesAllowed
// ends a host that has never paired; once a peer has paired, the session goes on, and
// onJoinRequest turns further requests away.
void Endpoint::countWrongCode(PeerId peer) {
    ++counters_.wrongCodes;
    forgetAttempt(peer);
    refuse(peer, RefusalReason::WrongCode);
    if (++wrongCodes_ < kWrongCodesAllowed || everPaired_) return;
    state_ = SessionState::Refused;
    emit(refusedEvent(kTooManyTries));
}

// A second joiner with the code waits while the peer plays (else two of them would take the seat
// from each other by turns); the peer's own reconnection, or anyone once the peer fell silent,
// takes it: a restarted joiner must not wait for its old link to time out.
bool Endpoint::seatTaken(const Greeting& greeting) const {
    if (!link_ || state_ != SessionState::Paired) return false;
    // The token comes from the keys of the last link, so a caller that shows it is the same peer
    // and need not wait for its old link to fall silent.
    if (resumeToken_ && greeting.resumeToken && sameKey(*resumeToken_, *greeting.resumeToken)) return false;
    return silenceMs() < setup_.timing.silentAfterMs;
}

void Endpoint::accept(Attempt attempt, const Greeting& greeting) {
    // Worked out before resumeToken_ is replaced below; afterwards the peer's old token would no
    // longer match.
    const bool resumed =
        resumeToken_ && greeting.resumeToken && sameKey(*resumeToken_, *greeting.resumeToken);
    // A peer may shake hands again on the connection it already has, and that one must stay open.
    if (link_ && link_->peer != attempt.link.peer) carrier_->disconnect(link_->peer);
    resumeToken_ = attempt.link.keys.resumeToken;
    link_.emplace(std::move(attempt.link));
    // The Welcome carries no token: the joiner takes the same one from its own keys in onWelcome.
    sendSealed(*link_, PacketType::Welcome, encodeBody(Greeting{setup_.hello, std::nullopt, resumed}), true);
    paired(greeting.hello, resumed);
}

void Endpoint::forgetAttempt(PeerId peer) {
    std::erase_if(attempts_, [peer](const Attempt& a) { return a.link.peer == peer; });
}

// Points into attempts_, so it must not be used after an attempt is added or erased; null when the
// peer has none.
Endpoint::Attempt* Endpoint::attemptOf(PeerId peer) {
    auto found = std::find_if(attempts_.begin(), attempts_.end(),
                              [peer](const Attempt& a) { return a.link.peer == peer; });
    return found == attempts_.end() ? nullptr : &*found;
}

// ---- the joiner's handshake

void Endpoint::onChallenge(PeerId peer, const Packet& packet) {
    if (!awaitingChallenge_ || peer != hostPeer_) {
        ++counters_.otherSession;
        return;
    }
    std::optional<Challenge> challenge = wellFormed(decodeChallenge(packet.body));
    if (!challenge) return;
    // Cleared before answering, so a second Challenge in the same attempt is dropped and cannot
    // replace the keys.
    awaitingChallenge_ = false;
    if (Result<void> answered = answerChallenge(peer, packet, challenge.value()); !answered)
        end(SessionState::Refused, kConnectionLost);
}

Result<void> Endpoint::answerChallenge(PeerId peer, const Packet& packet, const Challenge& challenge) {
    // Stretching is slow on purpose, so the key is kept while the salt stays the same. Coming back
    // to the same running host skips it; a restarted host has drawn a new salt, so the work is
    // done again.
    if (!codeKey_ || challenge.salt != salt_) {
        Result<SecretKey> key = stretchCode(setup_.code, challenge.salt, challenge.cost);
        if (!key) return Failure{key.error()};
        codeKey_ = key.value();
        salt_ = challenge.salt;
    }
    const Transcript transcript{packet.header.session, joinerPair_.publicKey, challenge.hostKey,
                                challenge.salt};
    Result<SessionKeys> keys = joinerSessionKeys(joinerPair_, *codeKey_, transcript);
    if (!keys) return Failure{keys.error()};
    // The new link stays in pending_ until a Welcome opens with its keys, which shows that the
    // host derived the same ones.
    Link& link = pending_.emplace();
    link.peer = peer;
    link.session = transcript.session;
    link.keys = keys.value();
    // Empty on a first pairing. After a lost link it lets the host recognise this joiner and
    // report it as resumed.
    std::optional<Key> token;
    if (resumeToken_) token = resumeToken_->bytes();
    sendSealed(link, PacketType::Hello, encodeBody(Greeting{setup_.hello, token, false}), true);
    return {};
}

void Endpoint::onWelcome(const Packet& packet) {
    if (!pending_ || pending_->session != packet.header.session) {
        ++counters_.otherSession;
        return;
    }
    std::optional<Bytes> body = openSealed(*pending_, pending_->peer, packet);
    if (!body) return;
    std::optional<Greeting> greeting = wellFormed(decodeGreeting(*body));
    if (!greeting) return;
    if (greeting.value().hello.fingerprint != setup_.hello.fingerprint)
        return end(SessionState::Refused, kDifferentVersion);
    link_ = std::move(pending_);
    // Moving from an optional leaves it engaged, so without this reset onRefusal would still
    // believe a handshake was waiting.
    pending_.reset();
    resumeToken_ = link_->keys.resumeToken;
    paired(greeting.value().hello, greeting.value().resumed);
}

// A refusal comes in clear (a wrong code leaves no shared key to seal it with): it is taken only
// while the joiner waits for an answer, and only as the end of pairing.
void Endpoint::onRefusal(PeerId peer, const Packet& packet) {
    std::optional<Refusal> refusal = wellFormed(decodeRefusal(packet.body));
    if (!refusal) return;
    if ((!awaitingChallenge_ && !pending_) || peer != hostPeer_) {
        ++counters_.otherSession;
        return;
    }
    // A busy host, or one lost and being got back, is asked again until pairing or the window ends.
    const bool tryAgain = state_ == SessionState::Lost || refusal.value().reason == RefusalReason::Busy;
    if (!tryAgain) return end(SessionState::Refused, refusalText(refusal.value().reason));
    // Kept so that watchPairing can give this reason, such as a busy host, if the time for pairing
    // runs out.
    lastRefusal_ = refusal.value().reason;
    dropAttempt();
}

void Endpoint::paired(const Hello& peer, bool resumed) {
    peerHello_ = peer;
    lastHeardMs_ = now();
    lastPingMs_ = now() - setup_.timing.pingEveryMs;  // a first ping at once: the game wants a round trip
    // everPaired_ still holds the old value here: the first time gives Paired, later times
    // PeerBack. It is set only after the event is filled in.
    Event event = eventOf(everPaired_ ? EventKind::PeerBack : EventKind::Paired);
    event.peer = peer;
    // A peer that returns without the last link's token counts as restarted.
    event.peerRestarted = everPaired_ && !resumed;
    // The host can accept a returning joiner before it has noticed the break itself. PeerLost is
    // emitted first, so the game sees a loss before each return.
    if (everPaired_ && state_ == SessionState::Paired) emit(eventOf(EventKind::PeerLost));
    everPaired_ = true;
    state_ = SessionState::Paired;
    emit(std::move(event));
}

// ---- the sealed link

// The checks in the order that counts each drop once: session, replay, then the tag.
std::optional<Bytes> Endpoint::openSealed(Link& link, PeerId peer, const Packet& packet) {
    if (peer != link.peer || packet.header.session != link.session) {
        ++counters_.otherSession;
        return std::nullopt;
    }
    if (!link.seen.isFresh(packet.header.sequence)) {
        ++counters_.replayed;
        return std::nullopt;
    }
    Result<Bytes> body = unseal(link.keys.receive, packet);
    if (!body) {
        ++counters_.forged;
        return std::nullopt;
    }
    // Marked only once the tag has held. Otherwise a forged packet could use up a number and the
    // genuine one would be dropped as a replay.
    link.seen.mark(packet.header.sequence);
    return std::move(body.value());
}

void Endpoint::onLinkPacket(PeerId peer, const Packet& packet) {
    if (!link_ || state_ == SessionState::Closed || state_ == SessionState::Gone) {
        ++counters_.otherSession;
        return;
    }
    std::optional<Bytes> body = openSealed(*link_, peer, packet);
    if (!body) return;
    // Only a packet that opened counts as a sign of life; dropped ones do not put off the silence.
    lastHeardMs_ = now();
    // Only the host gets here, because loseLink clears a joiner's link. PeerBack is queued before
    // anything this packet itself brings.
    if (state_ == SessionState::Lost) {
        state_ = SessionState::Paired;
        Event back = eventOf(EventKind::PeerBack);
        back.peer = peerHello_;
        emit(std::move(back));
    }
    dispatch(packet.header.type, *body);
}

void Endpoint::dispatch(PacketType type, const Bytes& body) {
    switch (type) {
        case PacketType::Inputs:
            return onInputs(body);
        case PacketType::Ping:
            return onPing(body);
        case PacketType::Message:
            return onMessage(body);
        case PacketType::Bye:
            return onBye();
        default:
            ++counters_.malformed;
    }
}

void Endpoint::onInputs(const Bytes& body) {
    std::optional<InputBatch> batch = wellFormed(decodeInputBatch(body));
    if (!batch) return;
    // A batch also acknowledges this side's own inputs. That is read first, since the next line
    // moves the batch away; poll later collects what the receiver has ready.
    sender_.acknowledge(batch.value().acked);
    receiver_.take(std::move(batch.value()));
}

void Endpoint::onPing(const Bytes& body) {
    std::optional<Ping> ping = wellFormed(decodePing(body));
    if (!ping) return;
    sender_.acknowledge(ping.value().acked);
    if (ping.value().kind == PingKind::Ack) return;
    // The stamp goes back unchanged, so the two clocks need not agree: the asker compares it with
    // its own.
    if (ping.value().kind == PingKind::Ask) return sendPing(PingKind::Reply, ping.value().stampMs);
    // The stamp is the low 32 bits of this side's clock, and unsigned subtraction survives the
    // wrap: asked at 4294967290 and answered at 5 gives 11 ms. A stamp ahead of the clock becomes
    // a huge age and is left out below.
    const std::uint32_t age = static_cast<std::uint32_t>(now()) - ping.value().stampMs;
    if (age < 60'000) roundTrip_.sample(age);
}

void Endpoint::onMessage(const Bytes& body) {
    std::optional<MessageBody> message = wellFormed(decodeMessage(body));
    if (!message) return;
    Event event = eventOf(EventKind::Message);
    event.messageKind = message.value().kind;
    event.bytes = std::move(message.value().bytes);
    emit(std::move(event));
}

// A goodbye ends the session at once, without the window for rejoining that a lost link gets.
void Endpoint::onBye() { end(SessionState::Gone, setup_.role == Role::Joiner ? kHostGone : kConnectionLost); }

// ---- the watch

void Endpoint::watchPairing() {
    if (setup_.role != Role::Joiner) return;
    // This limit runs from construction over all attempts together. It does not apply to a lost
    // link, whose end watchWindow decides.
    if (state_ == SessionState::Pairing && now() - pairingStartedMs_ >= setup_.timing.pairingTimeoutMs)
        return end(SessionState::Refused, lastRefusal_ ? refusalText(*lastRefusal_) : kHostGone);
    if (state_ != SessionState::Pairing && state_ != SessionState::Lost) return;
    // Catches an attempt that hangs with no answer. dropAttempt moves the next try into the
    // future, so the reconnect below waits for its time.
    if (connecting_ && now() - attemptStartedMs_ >= kAttemptTimeoutMs) {
        carrier_->disconnect(hostPeer_);
        dropAttempt();
    }
    if (!connecting_ && now() >= nextConnectMs_) reconnect();
}

// The longer limit is tested first. Between the two limits PeerSilent is emitted on every poll,
// each time with the silence so far.
void Endpoint::watchLink() {
    if (state_ != SessionState::Paired) return;
    const long long silence = silenceMs();
    if (silence >= setup_.timing.lostAfterMs) return loseLink();
    if (silence < setup_.timing.silentAfterMs) return;
    Event event = eventOf(EventKind::PeerSilent);
    event.silentMs = silence;
    emit(std::move(event));
}

// The window counts from the last packet heard, not from the loss: with a window of 30 s and a
// loss declared after 5 s, 25 s remain to come back.
void Endpoint::watchWindow() {
    if (state_ == SessionState::Lost && silenceMs() >= setup_.timing.rejoinWindowMs)
        end(SessionState::Gone, kConnectionLost);
}

// connecting_ covers the whole attempt, handshake included, so watchPairing starts no second one
// beside it.
void Endpoint::reconnect() {
    connecting_ = true;
    attemptStartedMs_ = now();
    hostPeer_ = carrier_->connect();
}

// The joiner drops the broken link and starts again with a handshake; the host keeps its link, so a
// peer whose packets only paused is taken back as it is.
void Endpoint::loseLink() {
    state_ = SessionState::Lost;
    emit(eventOf(EventKind::PeerLost));
    if (setup_.role != Role::Joiner) return;
    // link_ is set here, because callers come only from the Paired state.
    carrier_->disconnect(link_->peer);
    link_.reset();
    connecting_ = false;
    awaitingChallenge_ = false;
    nextConnectMs_ = now();
}

void Endpoint::end(SessionState state, const char* reason) {
    // Read before the state changes: an end during pairing is reported as Refused, a later one as
    // PeerGone.
    const bool wasPairing = state_ == SessionState::Pairing;
    state_ = state;
    if (link_) carrier_->disconnect(link_->peer);
    Event event = wasPairing ? refusedEvent(reason) : eventOf(EventKind::PeerGone);
    event.reason = reason;
    emit(std::move(event));
}

// ---- sending

void Endpoint::sendDue() {
    // Lost is included for the host, which keeps its link and goes on pinging so that a peer that
    // only paused can answer. Inputs still wait, as inputsDue asks for Paired.
    if (!link_ || (state_ != SessionState::Paired && state_ != SessionState::Lost)) return;
    if (inputsDue()) sendInputBatch();
    const bool pingDue = now() - lastPingMs_ >= pingInterval();
    // An acknowledgement gets a packet of its own only when nothing else will carry it: no inputs
    // waiting, none sent lately. A ping that is due carries it too, so it goes first.
    const bool ackOwed = receiver_.acked() != ackSent_ && sender_.empty() && !inputsFlow();
    if (pingDue) return sendPing(PingKind::Ask, static_cast<std::uint32_t>(now()));
    if (ackOwed) sendPing(PingKind::Ack, 0);
}

// While this side's inputs flow, its next input packet carries the acknowledgement: an ack of its
// own for every packet heard would double the packets of a program that polls between frames.
bool Endpoint::inputsFlow() const { return now() - lastInputsMs_ < setup_.timing.pingEveryMs; }

// Quick pings until the round trip is known; then, while inputs flow (they keep the link alive and
// carry the acknowledgements), only as often as the estimate needs refreshing.
int Endpoint::pingInterval() const {
    const bool estimated = roundTrip_.quality().samples >= kQuickPings;
    return inputsFlow() && estimated ? setup_.timing.settledPingEveryMs : setup_.timing.pingEveryMs;
}

// One input packet a poll at most, and none sooner than the timing asks.
bool Endpoint::inputsDue() const {
    // sendInputs and sendDue both ask here, so the limit of one packet holds across the two.
    return linkUsable() && !inputsSentThisPoll_ && !sender_.empty() &&
           (!paced_ || now() - lastInputsMs_ >= setup_.timing.inputsEveryMs);
}

void Endpoint::sendInputBatch() {
    std::optional<InputBatch> batch = sender_.batch(receiver_.acked());
    if (!batch) return;
    inputsSentThisPoll_ = true;
    lastInputsMs_ = now();
    // The batch carries the acknowledgement, so sendDue no longer sees one as owed.
    ackSent_ = batch->acked;
    sendSealed(*link_, PacketType::Inputs, encodeBody(*batch), false);
}

void Endpoint::sendPing(PingKind kind, std::uint32_t stamp) {
    // Only a question moves the ping clock; answering the peer's pings must not put off this
    // side's own measurements.
    if (kind == PingKind::Ask) lastPingMs_ = now();
    ackSent_ = receiver_.acked();
    sendSealed(*link_, PacketType::Ping, encodeBody(Ping{kind, stamp, ackSent_}), false);
}

void Endpoint::sendSealed(Link& link, PacketType type, const Bytes& body, bool reliable) {
    // The number goes up before each sealed packet, the Hello included, so none repeats under one
    // link's keys. The receiver would drop a repeated one as a replay.
    const Header header{kWireVersion, type, link.session, ++link.sent};
    transmit(link.peer, seal(link.keys.send, header, body), reliable);
}

// Clear packets carry sequence 0 and pass no replay check. They are sent reliably, because the
// handshake does not repeat a single lost step but starts over.
void Endpoint::sendClear(PeerId peer, PacketType type, std::uint64_t session, const Bytes& body) {
    Bytes packet = encodeHeader({kWireVersion, type, session, 0});
    packet.insert(packet.end(), body.begin(), body.end());
    transmit(peer, packet, true);
}

// Sealed and clear packets both leave through here, so the sent counters cover them all.
void Endpoint::transmit(PeerId peer, const Bytes& packet, bool reliable) {
    ++counters_.packetsSent;
    counters_.bytesSent += static_cast<long long>(packet.size());
    carrier_->send(peer, packet, reliable);
}

// A link alone is not enough: a host keeps link_ while the state is Lost or after the session has
// ended.
bool Endpoint::linkUsable() const { return link_ && state_ == SessionState::Paired; }

}  // namespace eng::net
