/*
 * Turns a short code and a key exchange into one key per direction, then seals and opens packets
 * with them. Both sides stretch the code with the same salt and cost, mix it with their own view
 * of the exchange and the shared transcript, and arrive at mirrored keys. A wrong code raises no
 * error along the way: it yields other keys, and shows when unseal fails. libsodium must be
 * initialised through cryptoReady before the rest is used.
 */
#include "engine/net/Pairing.h"

#include <sodium.h>

#include <string_view>

namespace eng::net {

namespace {

// Buffers go to libsodium as bare pointers and it reads and writes its own fixed sizes, so a
// mismatch would overrun them; these checks stop the build instead.
static_assert(crypto_kx_PUBLICKEYBYTES == kKeyBytes && crypto_kx_SECRETKEYBYTES == kKeyBytes);
static_assert(crypto_kx_SESSIONKEYBYTES == kKeyBytes);
static_assert(crypto_pwhash_SALTBYTES == kSaltBytes);
static_assert(crypto_aead_chacha20poly1305_ietf_KEYBYTES == kKeyBytes);
static_assert(crypto_aead_chacha20poly1305_ietf_ABYTES == kTagBytes);

constexpr int kCodeDigits = 6;

// Each direction's key and the resume token are hashes of different labels: no two coincide.
SecretKey deriveKey(const SecretKey& code, const Key& exchanged, std::string_view label,
                    const Transcript& transcript) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, code.bytes().data(), kKeyBytes, kKeyBytes);
    crypto_generichash_update(&state, exchanged.data(), exchanged.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(label.data()), label.size());
    // The session id enters the hash as an encoded header, so both sides must build the same one:
    // a change to the header's layout or to kWireVersion changes every derived key.
    const Bytes session = encodeHeader({kWireVersion, PacketType::Challenge, transcript.session, 0});
    crypto_generichash_update(&state, session.data(), session.size());
    crypto_generichash_update(&state, transcript.joinerKey.data(), kKeyBytes);
    crypto_generichash_update(&state, transcript.hostKey.data(), kKeyBytes);
    crypto_generichash_update(&state, transcript.salt.data(), kSaltBytes);
    SecretKey out;
    crypto_generichash_final(&state, out.bytes().data(), kKeyBytes);
    sodium_memzero(&state, sizeof state);
    return out;
}

// The two exchange keys in joiner-to-host, host-to-joiner order, as the joiner or the host sees them.
SessionKeys sessionKeys(const SecretKey& code, const Key& joinerToHost, const Key& hostToJoiner,
                        const Transcript& transcript, bool isJoiner) {
    SessionKeys keys;
    SecretKey up = deriveKey(code, joinerToHost, "joiner to host", transcript);
    SecretKey down = deriveKey(code, hostToJoiner, "host to joiner", transcript);
    // Both sides derive the token from the joiner-to-host key, so it comes out equal on each
    // without being mirrored like send and receive.
    keys.resumeToken = deriveKey(code, joinerToHost, "resume", transcript);
    keys.send = isJoiner ? up : down;
    keys.receive = isJoiner ? down : up;
    return keys;
}

// Sequence numbers never repeat under one key (one key per direction and handshake).
std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> nonceOf(const Header& header) {
    std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> nonce{};
    // Low byte first, the rest zero: sequence 0x0102 gives 02 01 00 00 and eight more zeros. A
    // repeat under one key would expose how two bodies differ and undermine the tag, so a sender
    // must take a new number for each packet.
    for (int i = 0; i < 4; ++i) nonce[i] = static_cast<std::uint8_t>(header.sequence >> (8 * i));
    return nonce;
}

}  // namespace

SecretKey::~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

bool cryptoReady() {
    // sodium_init gives 1 when the library is already initialised, which counts as ready too. The
    // static runs it once, even with several threads calling.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string drawPairingCode() {
    std::string code;
    // randombytes_uniform favours no digit, as a plain remainder would. The code stays a string,
    // so leading zeros count.
    for (int i = 0; i < kCodeDigits; ++i) code += static_cast<char>('0' + randombytes_uniform(10));
    return code;
}

std::uint64_t drawSessionId() {
    std::uint64_t id = 0;
    while (id == 0) randombytes_buf(&id, sizeof id);  // 0 marks a packet of no session yet
    return id;
}

Salt drawSalt() {
    Salt salt;
    randombytes_buf(salt.data(), salt.size());
    return salt;
}

KeyPair drawKeyPair() {
    KeyPair pair;
    crypto_kx_keypair(pair.publicKey.data(), pair.secretKey.bytes().data());
    return pair;
}

Result<SecretKey> stretchCode(const std::string& code, const Salt& salt, const PairingCost& cost) {
    // Blocks for the whole stretch and needs memLimit bytes for it. The result depends on salt and
    // cost as well as the code, so the joiner must use exactly the host's values.
    SecretKey key;
    if (crypto_pwhash(key.bytes().data(), kKeyBytes, code.data(), code.size(), salt.data(), cost.opsLimit,
                      cost.memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return Failure{"pairing: not enough memory to stretch the code"};
    return key;
}

Result<SessionKeys> joinerSessionKeys(const KeyPair& joiner, const SecretKey& code,
                                      const Transcript& transcript) {
    SecretKey rx, tx;
    if (crypto_kx_client_session_keys(rx.bytes().data(), tx.bytes().data(), joiner.publicKey.data(),
                                      joiner.secretKey.bytes().data(), transcript.hostKey.data()) != 0)
        return Failure{"pairing: the host's key is not acceptable"};
    // The joiner's tx equals the host's rx, so both sides pass the joiner-to-host key first.
    return sessionKeys(code, tx.bytes(), rx.bytes(), transcript, true);
}

Result<SessionKeys> hostSessionKeys(const KeyPair& host, const SecretKey& code,
                                    const Transcript& transcript) {
    SecretKey rx, tx;
    if (crypto_kx_server_session_keys(rx.bytes().data(), tx.bytes().data(), host.publicKey.data(),
                                      host.secretKey.bytes().data(), transcript.joinerKey.data()) != 0)
        return Failure{"pairing: the joiner's key is not acceptable"};
    return sessionKeys(code, rx.bytes(), tx.bytes(), transcript, false);
}

Bytes seal(const SecretKey& key, const Header& header, std::span<const std::uint8_t> body) {
    Bytes packet = encodeHeader(header);
    const std::size_t headerSize = packet.size();
    // Sized before the pointers below are taken, as growing may move the buffer. The 14-byte
    // header stays in clear but is covered by the tag: a 10-byte body makes 14 + 10 + 16 = 40
    // bytes.
    packet.resize(headerSize + body.size() + kTagBytes);
    unsigned long long sealedSize = 0;
    const auto nonce = nonceOf(header);
    crypto_aead_chacha20poly1305_ietf_encrypt(packet.data() + headerSize, &sealedSize, body.data(),
                                              body.size(), packet.data(), headerSize, nullptr, nonce.data(),
                                              key.bytes().data());
    packet.resize(headerSize + sealedSize);
    return packet;
}

Result<Bytes> unseal(const SecretKey& key, const Packet& packet) {
    const Bytes header = encodeHeader(packet.header);
    // The body must hold at least a tag or this subtraction wraps around; decodePacket guarantees
    // that for sealed types. The header is encoded again from its fields, so a change to any of
    // them in transit makes the tag fail.
    Bytes body(packet.body.size() - kTagBytes);
    unsigned long long size = 0;
    const auto nonce = nonceOf(packet.header);
    if (crypto_aead_chacha20poly1305_ietf_decrypt(body.data(), &size, nullptr, packet.body.data(),
                                                  packet.body.size(), header.data(), header.size(),
                                                  nonce.data(), key.bytes().data()) != 0)
        return Failure{"packet: its tag does not hold"};
    body.resize(size);
    return body;
}

}  // namespace eng::net
