#pragma once

#include <QStringList>

namespace zuvo::testing {

class StandinServer;

// How the development server plays the other side of the sign-in page.
struct DemoSignInOptions
{
    // Answer the version check with a minimum above the client's, so that
    // the forced-update page shows ("--require-update").
    bool requireUpdate = false;
    // A new QR ticket counts as scanned, then as confirmed by the demo
    // account's phone, this long after it was created
    // ("--qr-confirm-after=SECONDS" sets the latter).
    int qrScannedAfterMs = 3000;
    int qrConfirmedAfterMs = 6000;
};

// The options that the development server's command line asks for.
DemoSignInOptions demoSignInOptions(const QStringList &arguments);

// The minimum version the server demands with requireUpdate.
inline constexpr auto demoRequiredVersion = "1.2.0";

// Makes each way of signing in work by hand against a server seeded with
// seedDemoData: the demo account's password, its phone number (the SMS code
// is printed when the client asks for one) and QR tickets that the demo
// account's phone scans and confirms by itself. Prints what a person needs
// (the SMS code, each ticket) on standard output. Call after seedDemoData:
// these routes win.
void seedDemoSignIn(StandinServer &server, const DemoSignInOptions &options);

} // namespace zuvo::testing
