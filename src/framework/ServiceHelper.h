#pragma once
#include <string>

namespace Lib::Service {

// Supplies the account string: its UTF-8 bytes key the stored files, its Base64 is the share
// request's user field. A setting ("account"), so that a build can change it.
class ServiceHelper {
public:
    static constexpr const char* DEFAULT_ACCOUNT = "k7Qm2Rv9TxL";
    static void Init() {}
    static std::string GetAccount();
};

}  // namespace Lib::Service
