/*
 * Converts packets and their bodies to bytes and back. The encoders write through Writer and check
 * nothing, so their callers must keep values within bounds. On the way in, decodePacket splits off
 * the header and the matching body decoder reads the rest through Reader, after unsealing where
 * the type calls for it. Decoders refuse truncated input, values out of range and leftover bytes,
 * and report it as a Failure. Each encoder and its decoder must keep the same field order, as
 * nothing on the wire names a field.
 */
#include "engine/net/Wire.h"

#include <algorithm>

namespace eng::net {

namespace {

// Frame numbers and counts go as LEB128 varints: most are small, and an input packet goes 60 times
// a second.
constexpr int kLongestVarint = 9;  // 63 bits: every long long >= 0

class Writer {
public:
    void byte(std::uint8_t value) { bytes_.push_back(value); }
    // Writes the low `width` bytes, lowest first, and drops the rest: 0x1234 in two bytes goes as
    // 34 12.
    void fixed(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // Seven bits a byte, lowest first, the top bit meaning that more follow: 300 goes as AC 02.
    // The value must not be negative: it would turn into a huge unsigned one of ten bytes, which
    // Reader refuses.
    void varint(long long value) {
        auto rest = static_cast<std::uint64_t>(value);
        while (rest >= 0x80) {
            bytes_.push_back(static_cast<std::uint8_t>(rest | 0x80));
            rest >>= 7;
        }
        bytes_.push_back(static_cast<std::uint8_t>(rest));
    }
    void raw(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    // The length has a single byte, so the text must be at most 255 bytes long; the limits in
    // Hello are 64.
    void shortText(const std::string& text) {
        byte(static_cast<std::uint8_t>(text.size()));
        raw({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    Bytes take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

// Reads forward; the first failure sticks, so a decoder checks once at the end of each step.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    // Cannot wrap, because at_ moves only after has() has found enough bytes.
    std::size_t left() const { return bytes_.size() - at_; }
    std::uint8_t byte() { return has(1) ? bytes_[at_++] : 0; }
    std::uint64_t fixed(int width) {
        if (!has(width)) return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) value |= std::uint64_t{bytes_[at_++]} << (8 * i);
        return value;
    }
    long long varint() {
        std::uint64_t value = 0;
        for (int i = 0; i < kLongestVarint && has(1); ++i) {
            const std::uint8_t b = bytes_[at_++];
            value |= std::uint64_t{b & 0x7fu} << (7 * i);
            // A last byte of zero after others is refused, so each number has one spelling: 80 00
            // would be a second way to write 0. Nine bytes carry 63 bits, so the result is never
            // negative.
            if (!(b & 0x80)) return (b == 0 && i > 0) ? fail() : static_cast<long long>(value);
        }
        return fail();
    }
    std::span<const std::uint8_t> raw(std::size_t count) {
        if (!has(count)) return {};
        const auto part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }
    // A length above the limit fails before any of the text is read.
    std::string shortText(std::size_t longest) {
        const std::size_t size = byte();
        if (size > longest) {
            fail();
            return {};
        }
        const auto part = raw(size);
        return std::string(part.begin(), part.end());
    }
    // On failure the array is all zeros; the caller learns of it from finish.
    template <std::size_t N>
    std::array<std::uint8_t, N> array() {
        std::array<std::uint8_t, N> out{};
        const auto part = raw(N);
        if (ok_) std::copy(part.begin(), part.end(), out.begin());
        return out;
    }
    // Returns 0 so that varint can fail and return in one expression. Decoders call it as well,
    // for values that were read in full but are out of range.
    long long fail() {
        ok_ = false;
        return 0;
    }

private:
    // Compares with what is left instead of adding to at_, so a huge count cannot overflow. Once a
    // read has failed, later ones fail too, even if they would fit.
    bool has(std::size_t count) {
        if (ok_ && count <= left()) return true;
        ok_ = false;
        return false;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The last step of each body decoder. A value built from failed reads is thrown away here, so
// decoders may go on filling it in after a failure.
template <class T>
Result<T> finish(const Reader& reader, T value, const char* what) {
    if (!reader.ok()) return Failure{std::string(what) + ": truncated or out of bounds"};
    if (!reader.atEnd()) return Failure{std::string(what) + ": bytes after the end"};
    return value;
}

// The continuation bytes a UTF-8 lead byte announces; -1 for a byte no character starts with, or
// a control character.
int utf8Extra(unsigned char lead) {
    if (lead < 0x20 || lead == 0x7f) return -1;
    if (lead < 0x80) return 0;
    // 0x80 to 0xbf only continue a character, and 0xc0 and 0xc1 could only start an overlong form,
    // so they fall through to -1. From 0xf5 on, a lead would pass the end of Unicode.
    if (lead >= 0xc2 && lead < 0xe0) return 1;
    if (lead >= 0xe0 && lead < 0xf0) return 2;
    if (lead >= 0xf0 && lead < 0xf5) return 3;
    return -1;
}

bool isPrintableAscii(const std::string& text) {
    // The space is excluded as well. Bytes from 0x80 up fail whether char is signed or not, being
    // either negative or above 0x7f. An empty text passes.
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

void writeHello(Writer& out, const Hello& hello) {
    out.shortText(hello.fingerprint);
    out.shortText(hello.name);
    // Two bytes hold exactly 0..kLastAvatar, which is why readHello needs no range check on the
    // avatar.
    out.fixed(static_cast<std::uint64_t>(hello.avatar), 2);
}

Hello readHello(Reader& in) {
    Hello hello;
    hello.fingerprint = in.shortText(Hello::kLongestFingerprint);
    hello.name = in.shortText(Hello::kLongestName);
    hello.avatar = static_cast<int>(in.fixed(2));
    if (!isPrintableAscii(hello.fingerprint) || !isShowableText(hello.name)) in.fail();
    return hello;
}

// The non-empty frames go as (offset from the first, length, events): most frames have none.
void writeFrames(Writer& out, const std::vector<FrameInput>& frames) {
    // Three frames of which only the last has events, two bytes of them, go as 03 01 02 02 and
    // those two bytes. Frame numbers are not sent: the reader counts up from the batch's first
    // frame, so the frames must be consecutive.
    out.varint(static_cast<long long>(frames.size()));
    const auto filled =
        std::count_if(frames.begin(), frames.end(), [](const auto& f) { return !f.events.empty(); });
    out.varint(filled);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].events.empty()) continue;
        out.varint(static_cast<long long>(i));
        out.byte(static_cast<std::uint8_t>(frames[i].events.size()));
        out.raw(frames[i].events);
    }
}

std::vector<FrameInput> readFrames(Reader& in, long long firstFrame) {
    const long long count = in.varint();
    const long long filled = in.varint();
    // The count is checked before it sizes the vector, so a few bytes cannot ask for a huge
    // allocation.
    if (!in.ok() || count > static_cast<long long>(InputBatch::kMostFrames) || filled > count) {
        in.fail();
        return {};
    }
    std::vector<FrameInput> frames(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i) frames[i].frame = firstFrame + i;
    long long next = 0;
    for (long long k = 0; k < filled && in.ok(); ++k) {
        const long long offset = in.varint();
        const std::size_t size = in.byte();
        // Offsets must rise, so no frame is filled twice, and must stay below the count, since
        // they index the vector. A size of 0 is refused because the writer leaves out empty
        // frames; it is also what a read past the end returns.
        if (offset < next || offset >= count || size == 0 || size > FrameInput::kLongestEvents) {
            in.fail();
            return {};
        }
        const auto events = in.raw(size);
        frames[offset].events.assign(events.begin(), events.end());
        next = offset + 1;
    }
    return frames;
}

}  // namespace

bool isShowableText(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const int extra = utf8Extra(static_cast<unsigned char>(text[i]));
        // The lead byte and all its continuation bytes must fit: a text that ends in a lone C3 has
        // one byte left where two are needed.
        if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) return false;
        // Continuation bytes have the top bits 10, so shifted right by six they give 2. In C3 A9
        // the second byte passes and the loop moves on by two.
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The three exceptions travel in clear because they belong to the time before both sides hold
// keys. Any type added later counts as sealed unless it is listed here.
bool isSealed(PacketType type) {
    return type != PacketType::JoinRequest && type != PacketType::Challenge && type != PacketType::Refusal;
}

const char* refusalText(RefusalReason reason) {
    switch (reason) {
        case RefusalReason::WrongCode:
            return kWrongCode;
        case RefusalReason::DifferentVersion:
            return kDifferentVersion;
        case RefusalReason::TooManyTries:
            return kTooManyTries;
        case RefusalReason::Busy:
            return kHostBusy;
    }
    // Reached only for a value that is none of the enumerators.
    return kWrongCode;
}

// Besides going on the wire, these bytes are the associated data of sealed packets and part of the
// key derivation. Their number, 1 + 1 + 8 + 4 = 14, has to match Header::kBytes, where
// decodePacket cuts.
Bytes encodeHeader(const Header& header) {
    Writer out;
    out.byte(header.version);
    out.byte(static_cast<std::uint8_t>(header.type));
    out.fixed(header.session, 8);
    out.fixed(header.sequence, 4);
    return out.take();
}

// The body of the result is a view into `bytes`, so the datagram must outlive the packet. The
// version is passed on as read, with no check here.
Result<Packet> decodePacket(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kLongestPacket) return Failure{"packet: too long"};
    Reader in(bytes);
    Header header;
    header.version = in.byte();
    const std::uint8_t type = in.byte();
    header.session = in.fixed(8);
    header.sequence = static_cast<std::uint32_t>(in.fixed(4));
    if (!in.ok()) return Failure{"packet: shorter than its header"};
    // Checked before the cast, and relies on the types running from 1 without gaps and on Bye
    // being the last.
    if (type < 1 || type > static_cast<std::uint8_t>(PacketType::Bye)) return Failure{"packet: unknown type"};
    header.type = static_cast<PacketType>(type);
    const std::span<const std::uint8_t> body = bytes.subspan(Header::kBytes);
    if (isSealed(header.type) && body.size() < kTagBytes)
        return Failure{"packet: sealed body without its tag"};
    return Packet{header, body};
}

Bytes encodeBody(const JoinRequest& body) {
    Writer out;
    out.raw(body.joinerKey);
    return out.take();
}

Bytes encodeBody(const Challenge& body) {
    Writer out;
    out.raw(body.salt);
    out.varint(static_cast<long long>(body.cost.opsLimit));
    out.varint(static_cast<long long>(body.cost.memLimit));
    out.raw(body.hostKey);
    return out.take();
}

Bytes encodeBody(const Refusal& body) {
    Writer out;
    out.byte(static_cast<std::uint8_t>(body.reason));
    return out.take();
}

Bytes encodeBody(const Greeting& body) {
    Writer out;
    writeHello(out, body.hello);
    // Bit 0 says that a token follows and bit 1 that the session was resumed, so 3 means both.
    out.byte(static_cast<std::uint8_t>((body.resumeToken ? 1 : 0) | (body.resumed ? 2 : 0)));
    if (body.resumeToken) out.raw(*body.resumeToken);
    return out.take();
}

Bytes encodeBody(const InputBatch& body) {
    Writer out;
    out.varint(body.acked);
    out.varint(body.firstFrame);
    writeFrames(out, body.frames);
    return out.take();
}

Bytes encodeBody(const Ping& body) {
    Writer out;
    out.byte(static_cast<std::uint8_t>(body.kind));
    out.fixed(body.stampMs, 4);
    out.varint(body.acked);
    return out.take();
}

Bytes encodeBody(const MessageBody& body) {
    Writer out;
    out.byte(body.kind);
    // No length is written: the message runs to the end of the packet, so nothing can be added
    // behind it.
    out.raw(body.bytes);
    return out.take();
}

Result<JoinRequest> decodeJoinRequest(std::span<const std::uint8_t> body) {
    Reader in(body);
    JoinRequest request{in.array<kKeyBytes>()};
    return finish(in, request, "join request");
}

Result<Challenge> decodeChallenge(std::span<const std::uint8_t> body) {
    Reader in(body);
    Challenge challenge;
    challenge.salt = in.array<kSaltBytes>();
    const long long ops = in.varint();
    const long long memory = in.varint();
    challenge.hostKey = in.array<kKeyBytes>();
    // The joiner will spend this much time and memory on stretching, so the host's choice is
    // bounded before use. The lower bounds are those of PairingCost::cheapest(), and they also
    // catch the zeros of a truncated read.
    if (ops < 1 || ops > static_cast<long long>(kMostOps) || memory < 8192 ||
        memory > static_cast<long long>(kMostMemory))
        in.fail();
    challenge.cost = {static_cast<unsigned long long>(ops), static_cast<std::size_t>(memory)};
    return finish(in, challenge, "challenge");
}

Result<Refusal> decodeRefusal(std::span<const std::uint8_t> body) {
    Reader in(body);
    const std::uint8_t reason = in.byte();
    if (reason < 1 || reason > static_cast<std::uint8_t>(RefusalReason::Busy)) in.fail();
    return finish(in, Refusal{static_cast<RefusalReason>(reason)}, "refusal");
}

Result<Greeting> decodeGreeting(std::span<const std::uint8_t> body) {
    Reader in(body);
    Greeting greeting;
    greeting.hello = readHello(in);
    const std::uint8_t flags = in.byte();
    // Unknown flag bits are refused rather than ignored.
    if (flags > 3) in.fail();
    if (flags & 1) greeting.resumeToken = in.array<kKeyBytes>();
    greeting.resumed = (flags & 2) != 0;
    return finish(in, greeting, "greeting");
}

Result<InputBatch> decodeInputBatch(std::span<const std::uint8_t> body) {
    Reader in(body);
    InputBatch batch;
    batch.acked = in.varint();
    batch.firstFrame = in.varint();
    // The failure sticks, so readFrames finds the reader failed and returns before it adds
    // anything to firstFrame.
    if (batch.firstFrame > (1LL << 40)) in.fail();  // far past any match: keeps frame sums in range
    batch.frames = readFrames(in, batch.firstFrame);
    return finish(in, std::move(batch), "inputs");
}

Result<Ping> decodePing(std::span<const std::uint8_t> body) {
    Reader in(body);
    Ping ping;
    const std::uint8_t kind = in.byte();
    // Only an upper bound is needed, because 0 is accepted here, unlike in a refusal, whose
    // reasons start at 1.
    if (kind > static_cast<std::uint8_t>(PingKind::Ack)) in.fail();
    ping.kind = static_cast<PingKind>(kind);
    ping.stampMs = static_cast<std::uint32_t>(in.fixed(4));
    ping.acked = in.varint();
    return finish(in, ping, "ping");
}

Result<MessageBody> decodeMessage(std::span<const std::uint8_t> body) {
    Reader in(body);
    MessageBody message;
    message.kind = in.byte();
    // The kind byte is already read, so the limit applies to the message alone, and exactly
    // kLongestMessage bytes still pass. An empty message is valid.
    if (in.left() > Session::kLongestMessage) in.fail();
    const auto rest = in.raw(in.left());
    message.bytes.assign(rest.begin(), rest.end());
    return finish(in, std::move(message), "message");
}

}  // namespace eng::net
