#pragma once
// Pairing by a short code, on libsodium. Each side makes a fresh key-exchange pair (crypto_kx); the
// code is stretched with crypto_pwhash (Argon2id) and a salt the host draws per session; each
// direction's key is a keyed hash (BLAKE2b, keyed by the stretched code) of that direction's
// key-exchange key and the handshake's transcript. Both the code and the exchange key every
// packet after the handshake (ChaCha20-Poly1305, the header as associated data), so a peer
// without the code cannot read or forge, and a peer that only listened learns nothing even of
// the code: without an exchange secret nothing it holds tests a guess.
// The limit: an active attacker that answers a joiner in the host's place gets the joiner's sealed
// hello, which lets it test guesses of the code offline, one Argon2id run each. A 6-digit code
// has 10^6 values; at the interactive cost (some 100 ms and 64 MiB a guess on a phone-class core)
// that is about a day of one core, and the joiner waits only seconds before it gives up. The host
// lets a code meet a few wrong ones only, so guessing online against it is no better. A stronger
// answer (a PAKE such as SPAKE2 or CPace) is not in the libsodium this builds on.

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Result.h"
#include "engine/net/Wire.h"

namespace eng::net {

// Wiped when it goes.
class SecretKey {
public:
    SecretKey() = default;
    SecretKey(const SecretKey& other) = default;
    SecretKey& operator=(const SecretKey& other) = default;
    ~SecretKey();

    Key& bytes() { return bytes_; }
    const Key& bytes() const { return bytes_; }

private:
    Key bytes_{};
};

struct KeyPair {
    Key publicKey{};
    SecretKey secretKey;
};

struct SessionKeys {
    SecretKey send;
    SecretKey receive;
    SecretKey resumeToken;  // proves, on a reconnection, the joiner of this pairing
};

// libsodium's initialisation (once, any thread); false if the library cannot run here.
bool cryptoReady();

// A fresh code for the host to show: six digits, from the system's generator.
std::string drawPairingCode();
std::uint64_t drawSessionId();
Salt drawSalt();
KeyPair drawKeyPair();

Result<SecretKey> stretchCode(const std::string& code, const Salt& salt, const PairingCost& cost);

// What the handshake fixed: both keys, the attempt's session id and salt.
struct Transcript {
    std::uint64_t session = 0;
    Key joinerKey{};
    Key hostKey{};
    Salt salt{};
};

Result<SessionKeys> joinerSessionKeys(const KeyPair& joiner, const SecretKey& code,
                                      const Transcript& transcript);
Result<SessionKeys> hostSessionKeys(const KeyPair& host, const SecretKey& code, const Transcript& transcript);

// A whole sealed packet: the header in clear, the body encrypted and tagged.
Bytes seal(const SecretKey& key, const Header& header, std::span<const std::uint8_t> body);
// The body of a sealed packet, or a failure when its tag does not hold.
Result<Bytes> unseal(const SecretKey& key, const Packet& packet);

}  // namespace eng::net
