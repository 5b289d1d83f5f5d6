// A gateway, the phones that are logged in to it and a stranger, all on one thread. Time passes only in Pass().
#pragma once

#include <list>

#include "tests/Mirvale2Vesperin/logic/site/Stranger.h"

namespace mirvale::test {

class CSite {
public:
    // `options` are the letters that the gateway answers a login with.
    explicit CSite(Text options = "");

    // Not started yet, and started.
    CPhone& Install(const User& user);
    CPhone& Add(const User& user);

    // On every phone's clock, in steps between which the site settles.
    void Pass(Millis duration);

    // A call that is answered; during a talk, an invitation that is taken up and let in by everybody.
    void Connect(CPhone& caller, CPhone& callee);
    // From a held call. It rings there.
    static void CallExtension(CPhone& caller, Text caption);

    CLocalGateway gateway;
    CStranger stranger{gateway};
    std::list<CPhone> phones;
};

void UseGatewayList(std::vector<std::string> lines);

}  // namespace mirvale::test
