// A player is made when its preview is first asked to play: hundreds of
// audio elements would cost the page more to open than its bytes. Until
// then a button holds the sound; a row that names an earlier line's file
// gets a copy of that line's button.
for (const same of document.querySelectorAll('.same')) {
  const first = document.querySelector('#line-' + same.dataset.line + ' button.play');
  if (first) same.prepend(first.cloneNode(true));
}
const play = (button) => {
  const note = button.parentElement.querySelector('.decoded');
  const audio = document.createElement('audio');
  audio.controls = true;
  audio.dataset.expected = button.dataset.expected;
  audio.addEventListener('loadedmetadata', () => {
    audio.dataset.duration = audio.duration.toFixed(3);
    note.textContent = audio.duration.toFixed(2) + '\u00a0s';
  });
  audio.addEventListener('error', () => {
    audio.dataset.error = 'yes';
    note.textContent = 'this browser cannot play it';
    note.className = 'decoded failure';
  });
  audio.src = button.dataset.src;
  button.replaceWith(audio);
  audio.focus();
  audio.play().catch(() => {});
};
document.addEventListener('click', (event) => {
  const button = event.target.closest('button.play');
  if (button) play(button);
});
