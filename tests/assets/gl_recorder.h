// Records the OpenGL calls the engine makes, for tests where pixels cannot
// tell (call order, bind skipping, exact coordinates). The test binary is
// linked with --wrap for each recorded function; every wrapper records its
// call and forwards it to the real library (a no-op without a context).
#pragma once

#include <string>
#include <vector>

#include "tests/assets/asset_test_support.h"

struct GlCall {
    std::string name;
    std::vector<double> args;
};

std::vector<GlCall>& Gl_Calls();
void Gl_Calls_Clear();
// The recorded calls named `name`, in order.
std::vector<GlCall> Gl_Calls_Named(const std::string& name);
// Just the names, in order.
std::vector<std::string> Gl_Call_Names();


// AssetTest with the record emptied at the start.
class RecordedTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        Gl_Calls_Clear();
    }
};
