// The page around the game: the address's query as the game's options, the loading status, the page's
// own reminder list (a page cannot schedule a phone notification), and `window.zorvane`, the handle the
// browser test and a curious player use to look at the game.
'use strict';

(function () {
  const statusLine = document.getElementById('status');
  const reminderPanel = document.getElementById('reminders');
  const canvas = document.getElementById('canvas');
  const log = [];
  const MAX_LOG_LINES = 400;

  // Options a player may put in the address, as the game's command line takes them.
  const QUERY_OPTIONS = ['location', 'cars-level', 'seed', 'ads', 'quiet'];

  function argumentsFromQuery(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      if (!QUERY_OPTIONS.includes(key)) {
        console.warn('zorvane: the address option "' + key + '" is not one of ' + QUERY_OPTIONS.join(', '));
        continue;
      }
      args.push('--' + key);
      if (value !== '') {
        args.push(value);
      }
    }
    return args;
  }

  function showStatus(text, isError) {
    statusLine.textContent = text;
    statusLine.className = isError ? 'error' : '';
    statusLine.style.display = text ? 'block' : 'none';
  }

  function remember(line) {
    log.push(line);
    if (log.length > MAX_LOG_LINES) {
      log.splice(0, log.length - MAX_LOG_LINES);
    }
  }

  // Reminders: the game schedules one each time it goes to the background. The page keeps them in its
  // own storage; one that has come due is shown when the player is back, and while the page is hidden the
  // tab's title says so.
  const REMINDERS_KEY = 'zorvane.reminders';
  const pageTitle = document.title;

  function loadReminders() {
    try {
      const list = JSON.parse(localStorage.getItem(REMINDERS_KEY) || '[]');
      return Array.isArray(list) ? list : [];
    } catch (e) {
      return [];
    }
  }

  function storeReminders(list) {
    try {
      localStorage.setItem(REMINDERS_KEY, JSON.stringify(list));
    } catch (e) {
      console.warn('zorvane: reminders not stored', e);
    }
  }

  function dueReminders(now) {
    return loadReminders().filter((r) => r.at <= now);
  }

  function showDueReminders() {
    const now = Date.now();
    const due = dueReminders(now);
    if (due.length === 0) {
      return;
    }
    storeReminders(loadReminders().filter((r) => r.at > now));
    reminderPanel.textContent = '';
    const heading = document.createElement('div');
    heading.textContent = 'While you were away:';
    heading.style.fontWeight = 'bold';
    reminderPanel.appendChild(heading);
    for (const reminder of due) {
      const line = document.createElement('div');
      line.textContent = reminder.body;
      reminderPanel.appendChild(line);
    }
    const close = document.createElement('button');
    close.textContent = 'OK';
    close.onclick = () => reminderPanel.classList.remove('shown');
    reminderPanel.appendChild(close);
    reminderPanel.classList.add('shown');
  }

  function watchRemindersWhileHidden() {
    if (document.hidden && dueReminders(Date.now()).length > 0) {
      document.title = '\u{1F514} ' + pageTitle;
    }
  }

  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) {
      document.title = pageTitle;
      showDueReminders();
    }
  });
  setInterval(watchRemindersWhileHidden, 30 * 1000);

  window.zorvane = {
    log: log,
    // The game's state as JSON (see PageState), or null before the game runs.
    state() {
      if (!window.Module._zrv_page_state) {
        return null;
      }
      const state = JSON.parse(window.Module.UTF8ToString(window.Module._zrv_page_state()));
      return Object.keys(state).length === 0 ? null : state;
    },
    // Frame times since the last call with `clear`.
    frames(clear) {
      return JSON.parse(window.Module.UTF8ToString(window.Module._zrv_page_frames(clear ? 1 : 0)));
    },
    // Drawable pixels (origin top-left) to page coordinates.
    toPage(x, y) {
      const box = canvas.getBoundingClientRect();
      return { x: box.left + (x * box.width) / canvas.width, y: box.top + (y * box.height) / canvas.height };
    },
    reminders: loadReminders,
    started: false,
    failure: null,
  };

  window.Module = {
    canvas: canvas,
    arguments: argumentsFromQuery(location.search),
    print(text) {
      console.log(text);
      remember(text);
    },
    printErr(text) {
      console.warn(text);
      remember(text);
    },
    setStatus(text) {
      if (!window.zorvane.started && !window.zorvane.failure) {
        showStatus(text ? text.replace(/\(\d+\/\d+\)/, '').trim() || 'Loading…' : 'Starting…', false);
      }
    },
    onGameStarted() {
      window.zorvane.started = true;
      showStatus('', false);
      showDueReminders();
    },
    onGameFailed(why) {
      window.zorvane.failure = why;
      showStatus('The game cannot start: ' + why + '.', true);
    },
    onReminderScheduled(deliverAt, body) {
      // "2026-12-24 15:30:00", local time.
      const at = new Date(deliverAt.replace(' ', 'T')).getTime();
      if (Number.isFinite(at)) {
        const list = loadReminders();
        list.push({ at: at, body: body });
        storeReminders(list);
      }
    },
    onAbort(what) {
      window.zorvane.failure = String(what);
      showStatus('The game stopped: ' + what, true);
    },
  };

  // The save thread shares the page's memory, which the browser allows only to a cross-origin isolated
  // page (served with COOP and COEP headers, as scripts/web.sh serves it).
  if (!self.crossOriginIsolated) {
    window.zorvane.failure = 'not cross-origin isolated';
    showStatus('This page must be served with cross-origin isolation (the headers Cross-Origin-Opener-Policy: ' +
      'same-origin and Cross-Origin-Embedder-Policy: require-corp); bash scripts/web.sh serves it so.', true);
    return;
  }
  const script = document.createElement('script');
  script.src = 'zorvane.js';
  script.async = true;
  script.onerror = () => window.Module.onGameFailed('zorvane.js did not load');
  document.body.appendChild(script);
})();
