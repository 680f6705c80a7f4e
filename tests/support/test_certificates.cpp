#include "support/test_certificates.h"

namespace testsupport {

namespace {

// Made with openssl (an EC P-256 key each for the authority and the servers; the authority's
// key was not kept): "openssl ca" with -startdate 20000101000000Z -enddate 21000101000000Z,
// the authority self-signed with basicConstraints critical CA:TRUE, the servers' certificates
// with basicConstraints CA:FALSE, extendedKeyUsage serverAuth and the subjectAltName below.

constexpr const char* kKey = R"(-----BEGIN EC PRIVATE KEY-----
MHcCAQEEIOtXle/vULRSsow9+q5QAiKDU8simjzxBt7FcC7QrMyQoAoGCCqGSM49
AwEHoUQDQgAEygmwsg4L0XUM1Lo5VfsD+aB7AhHqOmgaigmQzw2/KjLnv6twQHgn
GT84Mf8+qXGSUcWNrc3H68cOx5zUAoUeDw==
-----END EC PRIVATE KEY-----)";

constexpr const char* kAuthority = R"(-----BEGIN CERTIFICATE-----
MIIBdjCCARygAwIBAgICEAAwCgYIKoZIzj0EAwIwITEfMB0GA1UEAwwWbW9uZHJl
bCB0ZXN0IGF1dGhvcml0eTAgFw0wMDAxMDEwMDAwMDBaGA8yMTAwMDEwMTAwMDAw
MFowITEfMB0GA1UEAwwWbW9uZHJlbCB0ZXN0IGF1dGhvcml0eTBZMBMGByqGSM49
AgEGCCqGSM49AwEHA0IABEmVWFFjAzAhkpE1NdIVzWy6fz0gWJco43DSH4wPsWQn
2hKKZipisdi5IWik7VgSLkCjQpzcdZKnpzMrGbUbLyqjQjBAMA8GA1UdEwEB/wQF
MAMBAf8wDgYDVR0PAQH/BAQDAgEGMB0GA1UdDgQWBBRx0GYCUzsz1Mad249ucXlO
NU5kRDAKBggqhkjOPQQDAgNIADBFAiBqrUYDQZCgYBBwHcxzqLUew1oa53mh0kvr
gUfB0iNodgIhAKZvyGyC1nh61awEyuhQgnEt3VaxOJRyrzi1lsgNSi/n
-----END CERTIFICATE-----)";

// subjectAltName IP:127.0.0.1, DNS:localhost
constexpr const char* kForThisComputer = R"(-----BEGIN CERTIFICATE-----
MIIBpDCCAUugAwIBAgICEAEwCgYIKoZIzj0EAwIwITEfMB0GA1UEAwwWbW9uZHJl
bCB0ZXN0IGF1dGhvcml0eTAgFw0wMDAxMDEwMDAwMDBaGA8yMTAwMDEwMTAwMDAw
MFowFDESMBAGA1UEAwwJMTI3LjAuMC4xMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcD
QgAEygmwsg4L0XUM1Lo5VfsD+aB7AhHqOmgaigmQzw2/KjLnv6twQHgnGT84Mf8+
qXGSUcWNrc3H68cOx5zUAoUeD6N+MHwwCQYDVR0TBAIwADATBgNVHSUEDDAKBggr
BgEFBQcDATAaBgNVHREEEzARhwR/AAABgglsb2NhbGhvc3QwHQYDVR0OBBYEFIPL
mYwzxLzW0PmqQoeP/L+KljNAMB8GA1UdIwQYMBaAFHHQZgJTOzPUxp3bj25xeU41
TmREMAoGCCqGSM49BAMCA0cAMEQCIAde1rQUBp0Sr0sEtGDWCalx5ryiaxpaneBR
7HfsUTC0AiB0kAl3bHcjSxkgQu5/gHs9vLTtvBHMHiCu98j8pr0U6g==
-----END CERTIFICATE-----)";

// subjectAltName DNS:shop.example.org
constexpr const char* kForAnotherName = R"(-----BEGIN CERTIFICATE-----
MIIBrDCCAVOgAwIBAgICEAIwCgYIKoZIzj0EAwIwITEfMB0GA1UEAwwWbW9uZHJl
bCB0ZXN0IGF1dGhvcml0eTAgFw0wMDAxMDEwMDAwMDBaGA8yMTAwMDEwMTAwMDAw
MFowGzEZMBcGA1UEAwwQc2hvcC5leGFtcGxlLm9yZzBZMBMGByqGSM49AgEGCCqG
SM49AwEHA0IABMoJsLIOC9F1DNS6OVX7A/mgewIR6jpoGooJkM8Nvyoy57+rcEB4
Jxk/ODH/PqlxklHFja3Nx+vHDsec1AKFHg+jfzB9MAkGA1UdEwQCMAAwEwYDVR0l
BAwwCgYIKwYBBQUHAwEwGwYDVR0RBBQwEoIQc2hvcC5leGFtcGxlLm9yZzAdBgNV
HQ4EFgQUg8uZjDPEvNbQ+apCh4/8v4qWM0AwHwYDVR0jBBgwFoAUcdBmAlM7M9TG
nduPbnF5TjVOZEQwCgYIKoZIzj0EAwIDRwAwRAIgHpZksktDHrdu5bTwbUpNVl6Q
oUS2JANjwS8RM/ieFQUCIAyMtHszyRDr7I8L/K/ILT3yOSgbQull65jCRxUeylCF
-----END CERTIFICATE-----)";

// subjectAltName IP:127.0.0.1, DNS:localhost; signed with its own key
constexpr const char* kSelfSigned = R"(-----BEGIN CERTIFICATE-----
MIIBdjCCAR2gAwIBAgICEAMwCgYIKoZIzj0EAwIwFDESMBAGA1UEAwwJMTI3LjAu
MC4xMCAXDTAwMDEwMTAwMDAwMFoYDzIxMDAwMTAxMDAwMDAwWjAUMRIwEAYDVQQD
DAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAATKCbCyDgvRdQzU
ujlV+wP5oHsCEeo6aBqKCZDPDb8qMue/q3BAeCcZPzgx/z6pcZJRxY2tzcfrxw7H
nNQChR4Po10wWzAJBgNVHRMEAjAAMBMGA1UdJQQMMAoGCCsGAQUFBwMBMBoGA1Ud
EQQTMBGHBH8AAAGCCWxvY2FsaG9zdDAdBgNVHQ4EFgQUg8uZjDPEvNbQ+apCh4/8
v4qWM0AwCgYIKoZIzj0EAwIDRwAwRAIgbUS8aCWCt+FIMM+Q6lXRpvSGbhENFYb/
ebJNHAbohoECIC80PhLUvkpLwWR4y5ewH5NkXI3PJREAV8Zt30Igf7dv
-----END CERTIFICATE-----)";

QSslCertificate fromPem(const char* pem) { return QSslCertificate(QByteArray(pem), QSsl::Pem); }

} // namespace

QSslCertificate testCertificate(TestCertificate which) {
    switch (which) {
    case TestCertificate::ForThisComputer: return fromPem(kForThisComputer);
    case TestCertificate::ForAnotherName: return fromPem(kForAnotherName);
    case TestCertificate::SelfSigned: return fromPem(kSelfSigned);
    }
    return {};
}

QSslKey testCertificateKey() { return QSslKey(QByteArray(kKey), QSsl::Ec, QSsl::Pem); }

QSslCertificate testAuthority() { return fromPem(kAuthority); }

TrustTestAuthority::TrustTestAuthority() : _before(QSslConfiguration::defaultConfiguration()) {
    QSslConfiguration trusting = _before;
    trusting.addCaCertificate(testAuthority());
    QSslConfiguration::setDefaultConfiguration(trusting);
}

TrustTestAuthority::~TrustTestAuthority() { QSslConfiguration::setDefaultConfiguration(_before); }

} // namespace testsupport
