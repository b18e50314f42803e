#include "filedialog/qt/VolumeList.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "filedialog/qt/FolderPath.h"

namespace filelist {

using Clock = std::chrono::steady_clock;

/// One question to one volume, shared with the thread that asks it. The
/// thread may outlive the dialog and the list (a dead mount never returns):
/// it holds the probe and the source, nothing else.
struct VolumeList::Probe {
  std::mutex mutex;
  std::condition_variable answeredCv;
  bool answered = false;
  bool usable = false;
  Clock::time_point started = Clock::now();
};

namespace {

// Quick answers are waited for, so that a local disk is never shown as
// still being asked; this is the longest the window waits.
constexpr auto kSettle = std::chrono::milliseconds(50);
constexpr auto kPollInterval = std::chrono::milliseconds(50);

}  // namespace

VolumeList& VolumeList::instance() {
  static VolumeList* list = new VolumeList;  // lives as long as the program
  return *list;
}

VolumeList::VolumeList() : source_(systemVolumeSource()) {
  pollTimer_.setInterval(kPollInterval);
  connect(&pollTimer_, &QTimer::timeout, this, &VolumeList::poll);
}

void VolumeList::setSource(std::shared_ptr<VolumeSource> source) {
  source_ = source ? std::move(source) : systemVolumeSource();
  probes_.clear();  // their threads finish on their own
  entries_.clear();
  listed_ = false;
  pollTimer_.stop();
}

void VolumeList::setTimeLimit(std::chrono::milliseconds limit) {
  limit_ = limit;
}

void VolumeList::listFromTable() {
  std::map<QString, State> before;
  for (const Entry& e : entries_) before[e.root] = e.state;
  entries_.clear();
  for (const Volume& v : source_->mounts()) {
    auto it = before.find(v.root);
    entries_.push_back(
        {v.root, folderPath(v.root), v.fsType, it == before.end() ? State::Unasked : it->second});
  }
  listed_ = true;
}

const std::vector<VolumeList::Entry>& VolumeList::volumes() {
  if (!listed_) listFromTable();
  return entries_;
}

void VolumeList::refresh() {
  listFromTable();
  const auto deadline = Clock::now() + kSettle;
  for (Entry& e : entries_) {
    if (e.root == QLatin1String("/")) {
      e.state = State::Ready;
      continue;
    }
    if (probes_.count(e.root)) continue;  // still asked from before
    auto probe = std::make_shared<Probe>();
    probes_[e.root] = probe;
    e.state = State::Asking;
    std::thread([source = source_, probe, root = e.root] {
      const bool usable = source->probe(root);
      const std::lock_guard<std::mutex> lock(probe->mutex);
      probe->answered = true;
      probe->usable = usable;
      probe->answeredCv.notify_all();
    }).detach();
  }
  for (auto& [root, probe] : probes_) {
    std::unique_lock<std::mutex> lock(probe->mutex);
    probe->answeredCv.wait_until(lock, deadline, [&] { return probe->answered; });
  }
  poll();
}

void VolumeList::poll() {
  bool changed = false;
  bool waiting = false;
  const auto now = Clock::now();
  for (auto it = probes_.begin(); it != probes_.end();) {
    bool answered, usable;
    {
      const std::lock_guard<std::mutex> lock(it->second->mutex);
      answered = it->second->answered;
      usable = it->second->usable;
    }
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return e.root == it->first; });
    if (answered) {
      if (entry != entries_.end()) {
        if (usable)
          entry->state = State::Ready;
        else
          entries_.erase(entry);
        changed = true;
      }
      it = probes_.erase(it);
      continue;
    }
    if (entry != entries_.end()) {
      if (now - it->second->started >= limit_) {
        if (entry->state != State::NotResponding) {
          entry->state = State::NotResponding;
          changed = true;
        }
      } else {
        if (entry->state != State::Asking) {
          entry->state = State::Asking;
          changed = true;
        }
        waiting = true;  // its time limit is still to come
      }
    }
    ++it;
  }
  // Once every question has been answered or given up, nothing is watched
  // until the next refresh, which collects late answers.
  if (waiting)
    pollTimer_.start();
  else
    pollTimer_.stop();
  if (changed) emit Changed();
}

const VolumeList::Entry* VolumeList::volumeOf(const QString& folder) {
  const Entry* best = nullptr;
  for (const Entry& e : volumes())
    if (folder.startsWith(e.folder) && (!best || e.folder.size() > best->folder.size())) best = &e;
  return best;
}

bool VolumeList::unresponsive(const QString& folder) {
  const Entry* v = volumeOf(folderPath(folder));
  return v && (v->state == State::Asking || v->state == State::NotResponding);
}

QString VolumeList::captionOf(const Entry& volume) {
  return volume.state == State::NotResponding ? volume.root + QStringLiteral(" (not responding)")
                                              : volume.root;
}

bool VolumeList::isVolumeRoot(const QString& folder) {
  const auto& all = volumes();
  return std::any_of(all.begin(), all.end(), [&](const Entry& e) { return e.folder == folder; });
}

}  // namespace filelist
