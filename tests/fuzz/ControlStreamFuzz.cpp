// A control connection's stream, cut into records and given to the engine. The input's pieces are the reads.
#include "MirvaleSocket/signalling/Telephone.h"
#include "tests/MirvaleSocket/signalling/Wire.h"
#include "tests/fuzz/frame/Fuzz.h"
#include "tests/fuzz/frame/Loopback.h"
#include "tests/support/ManualClock.h"

namespace mirvale::test {
namespace {

// Up to the first thing that is no record.
std::vector<Bytes> CutRecords(const std::vector<Bytes>& reads) {
    // One cutter serves all reads, so a record that is split between two of them is joined again.
    CRecordCutter cutter;
    std::vector<Bytes> records;
    for (const Bytes& read : reads) {
        cutter.Append(read);
        for (auto cut = cutter.Next(); cut.status != CRecordCutter::Status::NeedMore; cut = cutter.Next()) {
            if (cut.status != CRecordCutter::Status::Record) return records;
            records.emplace_back(cut.record.begin(), cut.record.end());
        }
        // Checked after the cutter has been drained, when what is left can only be the start of an
        // unfinished record.
        Require(cutter.Held() < CONTROL_BUFFER_SIZE, "the cutter holds less than its capacity");
    }
    return records;
}

void ReadAsEveryField(CRecordReader fields) {
    // These three work on copies and so all begin at the first field. The calls after them share
    // one reader and run on from each other.
    CRecordReader(fields).Items();
    CRecordReader(fields).RawBytes();
    CRecordReader(fields).Blob();
    fields.List();
    fields.Byte();
    fields.U16();
    const std::uint32_t last = fields.U32();
    Require(fields.Ok() || last == 0, "a field that is not there is zero");
}

struct Parent : CTelephoneListener {
    void OnControlRecord(SocketMessage, const std::string&, T_CONTROL record) override {
        Require(record.data.size() == record.header.length, "a record is whole");
        ReadAsEveryField(record.Fields());
    }
    void OnClosed(const std::string&, CloseReason) override { closed = true; }
    void OnReplyTimeout(SocketMessage, const std::string&) override {}

    bool closed = false;
};

void GiveToEngine(ByteView stream) {
    // The server is kept from one input to the next, while the clock, the listener and the phone
    // are new each time.
    static CScriptedServer server;
    CManualClock clock;
    Parent parent;
    CTelephone phone(clock);
    phone.m_nControlPort = phone.m_nAudioPort = phone.m_nImagePort = CTelephone::NO_SERVER;
    const Endpoint gateway = server.Offer(stream);
    Require(phone.InitInstance(parent) && phone.CreateControlClient("gateway", gateway.host, gateway.port, ""),
            "the engine connects");
    // The listener's OnClosed sets the flag that ends the play.
    server.Play([&] { return parent.closed; });
}

}  // namespace

void FuzzOne(ByteView input) {
    const std::vector<Bytes> reads = Pieces(input);
    const Bytes stream = Joined(reads);
    // Compares the reads as they came with the same bytes in a single read. Both must give equal
    // records and stop at the same point.
    Require(CutRecords(reads) == CutRecords({stream}), "the records do not depend on how the stream was split");
    GiveToEngine(stream);
}

}  // namespace mirvale::test
