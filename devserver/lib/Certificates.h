#pragma once
// Test certificates made at run time: a CA and a server certificate it signs.
#include <string>
#include <vector>

namespace devserver {

struct KeyPair {
    std::string certificatePem;
    std::string privateKeyPem;
};

struct TestCertificates {
    KeyPair ca;
    KeyPair server;  // signed by ca, with the given subject alternative names
};

// hosts: DNS names or IP addresses for the server certificate.
TestCertificates MakeTestCertificates(const std::vector<std::string>& hosts);

}  // namespace devserver
