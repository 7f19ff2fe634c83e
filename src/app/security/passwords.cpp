/*
 * Hashes and checks operator passwords with libsodium's Argon2id, initialising the library once
 * per process before any hash or verify. HashPassword returns a self-contained hash string.
 * VerifyPassword accepts three kinds of stored value: empty, kept in the clear, or a hash. It
 * reports through needsRehash when the caller should store the password again.
 */
#include "passwords.h"

#include "platform/core/error.h"

#include <sodium.h>

#include <mutex>

namespace pm {

namespace {

// call_once runs sodium_init a single time even if several threads arrive together; a failed init
// is remembered, so every later call throws again instead of hashing with an unready library.
void ensureSodium()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    if (!ok)
        throw Error(QStringLiteral("错误:密码组件初始化失败"));
}

// Interactive limits: a login costs well under a second and 64 MiB.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
// The same two limits go to crypto_pwhash_str_needs_rehash, so raising them makes older hashes
// report needsRehash on their next successful check.
constexpr size_t kMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;

} // namespace

QString HashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, plain.constData(), size_t(plain.size()), kOps, kMem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw Error(QStringLiteral("错误:内存不足，无法保存密码"));
    // The output is NUL-terminated ASCII, so fromLatin1 keeps it byte for byte; the salt is
    // random, so the same password hashed twice gives two different strings.
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool VerifyPassword(const QString& typed, const QString& stored, bool* needsRehash)
{
    if (needsRehash)
        *needsRehash = false;
    // An empty stored value is decided here without libsodium: "" against "" succeeds, anything
    // typed against "" fails, and needsRehash stays false.
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!IsPasswordHash(stored)) {
        // A clear stored value is compared directly; a match always asks for a rehash.
        if (typed != stored)
            return false;
        if (needsRehash)
            *needsRehash = true;
        return true;
    }
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray plain = typed.toUtf8();
    if (crypto_pwhash_str_verify(hash.constData(), plain.constData(), size_t(plain.size())) != 0)
        return false;
    if (needsRehash)
        *needsRehash = crypto_pwhash_str_needs_rehash(hash.constData(), kOps, kMem) != 0;
    return true;
}

} // namespace pm
