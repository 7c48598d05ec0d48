#include "shell/R4_Settings.h"

TSettings FactorySettings() {
    TSettings factory;
    factory.StatisticsThresholdBP = 3;
    factory.StatisticsThresholdHO = 3;
    factory.StatisticsThresholdGL = 75;
    factory.StatisticsWeiserMinBel = 4;
    factory.StatisticsWeiserMinPercent = 75;
    factory.Colors = {0,        16777215, 16777215, 16777215, 0,     0,        0,
                      16711680, 255,      8421504,  65280,    32768, 12632256, 0};
    return factory;
}

TSettings& Settings() {
    static TSettings settings = FactorySettings();
    return settings;
}
