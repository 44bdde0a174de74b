// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of loading the main window: with every drop-down filled in each of
// the two ways Qt offers, beside the same window with empty drop-downs.
#include "builder/core/MissionSettings.h"
#include "builder/window/MainWindow.h"
#include "builder/window/ValueLists.h"

#include <QApplication>
#include <QComboBox>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using vellmark::MainWindow;

// Creating the window is timed; taking it down again, which happens once at
// the program's end, is not.
void loadMainWindow(benchmark::State& state, MainWindow::DropDowns fill) {
    // The window lives in a unique_ptr so that reset() can destroy it while the timer is paused,
    // leaving only construction and the combo(95) call timed.
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>(fill);
        benchmark::DoNotOptimize(window->combo(95));
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// The four load benchmarks differ only in the DropDowns value.
void BM_LoadEmptyDropDowns(benchmark::State& state) {
    loadMainWindow(state, MainWindow::DropDowns::Empty);
}
void BM_LoadEachListAdded(benchmark::State& state) {
    loadMainWindow(state, MainWindow::DropDowns::EachList);
}
void BM_LoadOwnListModels(benchmark::State& state) {
    loadMainWindow(state, MainWindow::DropDowns::OwnListModel);
}
void BM_LoadSharedModels(benchmark::State& state) {
    loadMainWindow(state, MainWindow::DropDowns::SharedModel);
}

// Loading and showing: a shown drop-down may do work that a hidden one defers.
void loadAndShow(benchmark::State& state, MainWindow::DropDowns fill) {
    // As in loadMainWindow, with show and processEvents inside the timed part so the work of
    // showing counts; destruction is again untimed.
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>(fill);
        window->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->combo(95));
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
void BM_ShowEmptyDropDowns(benchmark::State& state) {
    loadAndShow(state, MainWindow::DropDowns::Empty);
}
void BM_ShowEachListAdded(benchmark::State& state) {
    loadAndShow(state, MainWindow::DropDowns::EachList);
}
void BM_ShowOwnListModels(benchmark::State& state) {
    loadAndShow(state, MainWindow::DropDowns::OwnListModel);
}
void BM_ShowSharedModels(benchmark::State& state) {
    loadAndShow(state, MainWindow::DropDowns::SharedModel);
}

// Filling alone, on 95 editable drop-downs made beforehand like the window's,
// with the window's lists: where the difference between the ways comes from.
enum class Way { EachList, OwnListModel, SharedModel };

// Converts the field's std::string entries to QStrings in their order; fillOnly calls it inside
// the timed part, so the conversion counts toward each way's time.
QStringList entriesOf(builder::DropDownField field) {
    QStringList entries;
    for (const std::string& entry : builder::valueList(field).entries) {
        entries.append(QString::fromStdString(entry));
    }
    return entries;
}

void fillOnly(benchmark::State& state, Way way) {
    using builder::DropDownField;
    // Built once before the loop, so it is never timed. Ten fields once each plus 43 and 42 make
    // 95, matching the 95 drop-downs; boxes[next++] walks them in order, so the counts must not
    // add up to more than 95.
    std::vector<std::pair<DropDownField, int>> fields; // field and how many drop-downs show it
    for (DropDownField f :
         {DropDownField::Respawn, DropDownField::RespawnDelay, DropDownField::RespawnVehicle,
          DropDownField::RespawnVehicleDelay, DropDownField::MinScore, DropDownField::AvgScore,
          DropDownField::MaxScore, DropDownField::GameType, DropDownField::MinPlayers,
          DropDownField::MaxPlayers}) {
        fields.emplace_back(f, 1);
    }
    fields.emplace_back(DropDownField::MagazineCount, 43);
    fields.emplace_back(DropDownField::WeaponCount, 42);
    // Making the parent and the editable NoInsert drop-downs is paused, so only the filling below
    // is measured.
    for (auto _ : state) {
        state.PauseTiming();
        auto parent = std::make_unique<QWidget>();
        std::vector<QComboBox*> boxes;
        for (int n = 0; n < 95; ++n) {
            auto* box = new QComboBox(parent.get());
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            boxes.push_back(box);
        }
        state.ResumeTiming();
        std::size_t next = 0;
        for (const auto& [field, count] : fields) {
            const QStringList entries = entriesOf(field);
            const int start = builder::valueList(field).startIndex;
            // With SharedModel, one model per field, parented to `parent`, serves all of that
            // field's drop-downs, such as all 43 for MagazineCount; the other ways get nullptr
            // here.
            auto* shared =
                way == Way::SharedModel ? new QStringListModel(entries, parent.get()) : nullptr;
            for (int k = 0; k < count; ++k) {
                QComboBox* box = boxes[next++];
                // EachList appends a copy of the entries into each drop-down; OwnListModel makes
                // one model per drop-down, parented to that drop-down, so that it is deleted along
                // with it.
                if (way == Way::EachList) {
                    vellmark::ValueLists::fill(box, entries, start);
                } else {
                    vellmark::ValueLists::showModel(
                        box, shared ? shared : new QStringListModel(entries, box), start);
                }
            }
        }
        // Deleting the parent, also paused, deletes the drop-downs and every model, since all of
        // them are its QObject children directly or through a drop-down.
        state.PauseTiming();
        parent.reset();
        state.ResumeTiming();
    }
}
void BM_FillOnlyEachList(benchmark::State& state) {
    fillOnly(state, Way::EachList);
}
void BM_FillOnlyOwnListModels(benchmark::State& state) {
    fillOnly(state, Way::OwnListModel);
}
void BM_FillOnlySharedModels(benchmark::State& state) {
    fillOnly(state, Way::SharedModel);
}

// Twenty-one repetitions of each benchmark, in milliseconds, give the library more runs per
// aggregate than the other benchmark program's nine.
constexpr int kRepetitions = 21;
BENCHMARK(BM_FillOnlyEachList)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_FillOnlyOwnListModels)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_FillOnlySharedModels)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_LoadEmptyDropDowns)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_LoadEachListAdded)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_LoadOwnListModels)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_LoadSharedModels)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ShowEmptyDropDowns)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ShowEachListAdded)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ShowOwnListModels)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ShowSharedModels)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

} // namespace
