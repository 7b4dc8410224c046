// Settings by value through a session: compound lines, queries from the record, paths
// carried out exchange by exchange on the simulated instrument's model, and their errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "remote/scpi_session.h"
#include "tests/remote/model_instrument.h"

namespace glintdeck {
namespace {

class Settings : public testing::Test {
  protected:
    // Runs a line to its end, one exchange between calls while it waits; `during` runs
    // after each exchange.
    std::string ask(std::string_view line, const std::function<void()>& during = {}) {
        std::string reply;
        for (int i = 0; i < 1000 && !session.execute(line, reply); ++i) {
            instrument.exchange();
            if (during) during();
        }
        return reply;
    }
    std::string errors() {
        std::string all;
        while (true) {
            const std::string e = ask(":SYST:ERR?");
            if (e == "+0,\"No error\"\n") return all;
            all += e;
        }
    }

    test::ModelInstrument instrument;
    ScpiSettings settings{"1.0", false};
    ScpiSession session{instrument, settings};
};

TEST_F(Settings, CompoundLinesGiveOneReplyAndKeepTheHeaderPath) {
    EXPECT_EQ(ask("*IDN?;*OPC?"), "glintdeck,KR-730,0,1.0;1\n");
    EXPECT_EQ(ask(":TIM:REF CENT;:TIM:POS 0"), "");
    EXPECT_EQ(ask(":TIM:REF?;POS?;:CHAN1:COUP?;PROB?"), "CENT;+0.000000E+00;DC;+1.000000E+00\n");
    // Common commands leave the path where it was.
    EXPECT_EQ(ask(":CHAN1:DISP?;*OPC?;BWL?"), "1;1;0\n");
    EXPECT_EQ(errors(), "");
    // An unknown unit ends the line: the units before it have answered.
    EXPECT_EQ(ask("*OPC?;:NOSUCH?;*IDN?"), "1\n");
    EXPECT_EQ(errors(), "-113,\"Undefined header\"\n");
}

TEST_F(Settings, QueriesReadTheRecordInTheFamilysFormats) {
    EXPECT_EQ(ask(":CHAN1:SCAL?;RANG?;OFFS?"), "+1.000000E-01;+8.000000E-01;-1.000000E-01\n");
    EXPECT_EQ(ask(":CHANnel1?"),
              ":CHAN1:RANG +8.000000E-01;OFFS -1.000000E-01;COUP DC;DISP 1;BWL 0;INV 0;"
              "LAB \"CH1\";UNIT VOLT;PROB +1.000000E+00\n");
    EXPECT_EQ(ask(":TIM?"), ":TIM:MODE MAIN;REF CENT;MAIN:RANG +2.500000E-03;POS +0.000000E+00\n");
    EXPECT_EQ(ask(":TRIG:MODE?;SOUR?;SLOP?;SWE?;LEV?"), "EDGE;CHAN1;POS;AUTO;+1.000000E-01\n");
    EXPECT_EQ(ask(":ACQ:TYPE?;MODE?;:RST?;:OPER:COND?"), "NORM;RTIM;RUN;8\n");
    EXPECT_EQ(errors(), "");
}

TEST_F(Settings, ASettingTakesItsKeysAndHoldsBeforeTheNextCommand) {
    ask(":CHAN2:DISP 0");
    EXPECT_EQ(ask(":CHAN1:SCAL 0.5;SCAL?"), "+5.000000E-01\n");
    const int before = instrument.exchanges;
    // One 1-2-5 step: one key, answered at the next exchange.
    EXPECT_EQ(ask(":CHAN1:SCAL 1;*OPC?"), "1\n");
    EXPECT_EQ(instrument.exchanges - before, 1);
    EXPECT_EQ(ask(":CHAN2:COUP AC;:ACQ:TYPE PEAK;:TIM:MODE ROLL;:TRIG:LEV 0.2"), "");
    EXPECT_EQ(ask(":CHAN2:COUP?;:ACQ:TYPE?;:TIM:MODE?;:TRIG:LEV?"), "AC;PEAK;ROLL;+2.000000E-01\n");
    // The page the user was on is back, and CH2, which its page switched on, is off again.
    EXPECT_EQ(instrument.model.record().menu_id, 5);
    EXPECT_EQ(instrument.model.record().ch2_on, 0);
    EXPECT_EQ(errors(), "");
}

TEST_F(Settings, RunKeysAreIdempotent) {
    EXPECT_EQ(ask(":RUN;:RST?"), "RUN\n");
    EXPECT_EQ(instrument.queued, 0u);
    EXPECT_EQ(ask(":STOP;:RST?"), "STOP\n");
    const uint64_t keys = instrument.queued;
    EXPECT_EQ(ask(":STOP;:RST?"), "STOP\n");
    EXPECT_EQ(instrument.queued, keys);
    EXPECT_EQ(errors(), "");
}

TEST_F(Settings, RefusalsPressNothing) {
    ask(":CHAN1:SCAL 10;:TIM:SCAL 1e-12");
    ask(":CHAN1:LAB \"X\"");
    ask(":TIM:MODE WIND;:ACQ:TYPE HRES;:TIM:REF LEFT;:SYST:PRES");
    ask(":CHAN1:COUP XX;:CHAN1:SCAL abc");
    EXPECT_EQ(errors(),
              "-222,\"Data out of range\"\n-222,\"Data out of range\"\n"
              "-221,\"Settings conflict\"\n"
              "-221,\"Settings conflict\"\n-221,\"Settings conflict\"\n"
              "-221,\"Settings conflict\"\n-221,\"Settings conflict;no default setup key\"\n"
              "-224,\"Illegal parameter value\"\n-104,\"Data type error\"\n");
    EXPECT_EQ(instrument.queued, 0u);
}

TEST_F(Settings, UnpluggedMidPathStopsWithAnExecutionError) {
    const auto unplug_after_two = [&] {
        if (instrument.done == 2) instrument.unplug();
    };
    EXPECT_EQ(ask(":TIM:SCAL 5e-6;*OPC?", unplug_after_two), "1\n");
    EXPECT_EQ(errors(), "-200,\"Execution error;instrument offline\"\n");
    EXPECT_TRUE(instrument.queue.empty());
    EXPECT_EQ(instrument.queued, 2u);  // the key in flight when it went, and no more
}

TEST_F(Settings, SetupComesBackThroughTheSameKeyPaths) {
    const std::string setup = ask(":SYST:SET?");
    ASSERT_EQ(setup.substr(0, 10), "#800000192") << setup;
    ask(":CHAN1:SCAL 2;:CHAN1:COUP AC;:TIM:SCAL 1e-3;:ACQ:TYPE AVER");
    ASSERT_EQ(ask(":CHAN1:SCAL?;COUP?"), "+2.000000E+00;AC\n");
    ask(":SYST:SET " + setup.substr(0, setup.size() - 1));
    EXPECT_EQ(ask(":CHAN1:SCAL?;COUP?;:TIM:SCAL?;:ACQ:TYPE?"),
              "+1.000000E-01;DC;+2.500000E-04;NORM\n");
    EXPECT_EQ(errors(), "");
}

}  // namespace
}  // namespace glintdeck
