// The measurements. Each sets up a site of its own and gives its rows of the table.
#pragma once

#include <string>
#include <vector>

namespace mirvale::bench {

struct Row {
    std::string what;
    double goal = 0;  // the most that it may be
    double measured = 0;
    std::string unit;
    int decimals = 0;
    std::string remark;
};

using Rows = std::vector<Row>;

Rows MeasureStart();
Rows MeasureIdle();
Rows MeasureCall();
Rows MeasureLongCall();
Rows MeasureConference();
Rows MeasureRinging();
Rows MeasureFileTransfer();
Rows MeasureEcho();
Rows MeasureChatFlood();
Rows MeasureInventedSenders();

}  // namespace mirvale::bench
