#pragma once
// Certificates for a fake server that answers over HTTPS (FakeServer::listenSecure), made for
// the tests and valid from 2000 to 2100. The system trusts none of them; the program trusts the
// test authority only while a TrustTestAuthority lives. The servers' certificates carry one key.
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace testsupport {

enum class TestCertificate {
    ForThisComputer, // for 127.0.0.1 and localhost, issued by the test authority
    ForAnotherName,  // for shop.example.org, issued by the test authority
    SelfSigned,      // for 127.0.0.1 and localhost, issued by itself
};

QSslCertificate testCertificate(TestCertificate which);
QSslKey testCertificateKey();
QSslCertificate testAuthority();

// While it lives, the program's connections trust the test authority beside the system's.
class TrustTestAuthority {
public:
    TrustTestAuthority();
    ~TrustTestAuthority();
    TrustTestAuthority(const TrustTestAuthority&) = delete;
    TrustTestAuthority& operator=(const TrustTestAuthority&) = delete;

private:
    QSslConfiguration _before;
};

} // namespace testsupport
