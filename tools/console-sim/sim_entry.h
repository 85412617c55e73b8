#pragma once

#include <string>

namespace tavelin::sim {

// One address-book entry, holding what the wizard's fields held when it was submitted.
struct SimEntry
{
    std::string name;
    std::string protocol;
    std::string port;
    std::string server;
    std::string account;
    std::string password;
    std::string confirmation;

    friend bool operator==(const SimEntry &, const SimEntry &) = default;
};

} // namespace tavelin::sim
