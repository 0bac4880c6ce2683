// Mental-arithmetic practice: answer as many +/- questions as possible in a fixed time.
const APP_MARK = "zorvik-practice-mark-7f3a";

const GAME_SECONDS = 30;
const BEST_KEY = "zorvik.bestScore";

// localStorage may be missing or throw (privacy mode, disabled storage).
function loadBest() {
  try {
    const raw = window.localStorage.getItem(BEST_KEY);
    const value = Number.parseInt(raw ?? "", 10);
    return Number.isFinite(value) && value >= 0 ? value : 0;
  } catch {
    return 0;
  }
}

function saveBest(value) {
  try {
    window.localStorage.setItem(BEST_KEY, String(value));
  } catch {
    // Best score then only lives for this page view.
  }
}

function randomInt(min, max) {
  return Math.floor(Math.random() * (max - min + 1)) + min;
}

// Subtraction keeps the larger operand first so answers are never negative.
function makeQuestion() {
  const a = randomInt(1, 50);
  const b = randomInt(1, 50);
  if (Math.random() < 0.5) {
    return { text: `${a} + ${b} = ?`, answer: a + b };
  }
  const hi = Math.max(a, b);
  const lo = Math.min(a, b);
  return { text: `${hi} − ${lo} = ?`, answer: hi - lo };
}

function init() {
  const root = document.getElementById("app");
  const els = {
    time: document.getElementById("time"),
    score: document.getElementById("score"),
    best: document.getElementById("best"),
    question: document.getElementById("question"),
    form: document.getElementById("answer-form"),
    input: document.getElementById("answer"),
    submit: document.getElementById("submit"),
    feedback: document.getElementById("feedback"),
    start: document.getElementById("start"),
  };

  if (root) {
    root.dataset.mark = APP_MARK;
  }
  console.debug(`[${APP_MARK}] ready`);

  const state = {
    running: false,
    score: 0,
    best: loadBest(),
    remaining: GAME_SECONDS,
    current: null,
    timerId: 0,
  };

  function render() {
    els.time.textContent = String(state.remaining);
    els.score.textContent = String(state.score);
    els.best.textContent = String(state.best);
  }

  function setFeedback(text, kind) {
    els.feedback.textContent = text;
    els.feedback.className = "feedback" + (kind ? " " + kind : "");
  }

  function nextQuestion() {
    state.current = makeQuestion();
    els.question.textContent = state.current.text;
    els.input.value = "";
    els.input.focus();
  }

  function setPlaying(playing) {
    state.running = playing;
    els.input.disabled = !playing;
    els.submit.disabled = !playing;
    els.start.disabled = playing;
  }

  function finish() {
    clearInterval(state.timerId);
    setPlaying(false);
    state.current = null;

    if (state.score > state.best) {
      state.best = state.score;
      saveBest(state.best);
      setFeedback(`时间到！新纪录：${state.score} 分`, "ok");
    } else {
      setFeedback(`时间到！本次得分：${state.score} 分`, "");
    }
    els.question.textContent = "再来一局？";
    els.start.textContent = "重新开始";
    render();
  }

  function start() {
    state.score = 0;
    state.remaining = GAME_SECONDS;
    setFeedback("", "");
    setPlaying(true);
    render();
    nextQuestion();

    clearInterval(state.timerId);
    state.timerId = setInterval(() => {
      state.remaining -= 1;
      render();
      if (state.remaining <= 0) {
        finish();
      }
    }, 1000);
  }

  function check(event) {
    event.preventDefault();
    if (!state.running || !state.current) {
      return;
    }
    const text = els.input.value.trim();
    if (text === "") {
      return;
    }
    const given = Number(text);
    if (given === state.current.answer) {
      state.score += 1;
      setFeedback("正确！", "ok");
    } else {
      setFeedback(`错了，正确答案是 ${state.current.answer}`, "bad");
    }
    render();
    nextQuestion();
  }

  els.start.addEventListener("click", start);
  els.form.addEventListener("submit", check);
  render();
}

if (document.readyState === "loading") {
  document.addEventListener("DOMContentLoaded", init);
} else {
  init();
}
