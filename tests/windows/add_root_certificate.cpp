// add_root_certificate CERT.pem: trusts a CA certificate for the current
// user (the Root store). Qt's Schannel backend under Wine checks chains only
// against the system's stores, not against CAs a program adds itself, so
// the stand-in server's CA goes there before the tests run.
#include <cstdio>

// wincrypt.h uses the types of windows.h.
// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: add_root_certificate CERT.pem\n");
        return 2;
    }
    FILE *file = std::fopen(argv[1], "rb");
    if (!file) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    static char pem[65536];
    const size_t length = std::fread(pem, 1, sizeof pem - 1, file);
    std::fclose(file);

    static BYTE der[65536];
    DWORD derLength = sizeof der;
    if (!CryptStringToBinaryA(pem, DWORD(length), CRYPT_STRING_BASE64HEADER, der, &derLength,
                              nullptr, nullptr)) {
        std::fprintf(stderr, "%s holds no PEM certificate\n", argv[1]);
        return 1;
    }
    if (!CertAddEncodedCertificateToSystemStoreA("Root", der, derLength)) {
        std::fprintf(stderr, "adding to the Root store failed: error %lu\n", GetLastError());
        return 1;
    }
    return 0;
}
